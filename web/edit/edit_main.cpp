// The editor module has no game loop: the page calls its functions (edit_api.cpp) and draws what they give.
int main() { return 0; }
