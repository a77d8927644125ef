#!/usr/bin/env python3
"""The editor's page as one file: the page with its style sheet, the module (built with its WebAssembly inside)
and the page's script written into it, so that it opens from file:// with nothing beside it.
  one_file.py index.html editor.css tavik-edit-single.js link.js editor.js OUT.html"""
import os
import sys


def inline_script(text):
    # A script's text ends at the first "</script"; none may stand inside it.
    return "<script>\n" + text.replace("</script", "<\\/script") + "\n</script>"


def main():
    page, style, module, link, script, out = sys.argv[1:]
    with open(page, encoding="utf-8") as f:
        html = f.read()
    parts = {}
    for name, path in (("style", style), ("module", module), ("link", link), ("script", script)):
        with open(path, encoding="utf-8") as f:
            parts[name] = f.read()
    replacements = {
        '<link rel="stylesheet" href="editor.css">': "<style>\n" + parts["style"] + "</style>",
        '<script src="tavik-edit.js"></script>': inline_script(parts["module"]),
        '<script src="link.js"></script>': inline_script(parts["link"]),
        '<script src="editor.js"></script>': inline_script(parts["script"]),
    }
    for old, new in replacements.items():
        if html.count(old) != 1:
            sys.exit(f"one_file.py: {page} does not hold {old} once")
        html = html.replace(old, new)
    temporary = out + ".part"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(html)
    os.replace(temporary, out)


if __name__ == "__main__":
    main()
