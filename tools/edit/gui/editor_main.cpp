// tavik-edit: the level editor.
int main() { return 0; }
