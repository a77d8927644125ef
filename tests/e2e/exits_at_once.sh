#!/bin/sh
# Stands in for the engine when the driver checks itself: it ends at once with code 3 and never opens a window.
exit 3
