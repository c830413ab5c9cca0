// Links every object of the till's model without Qt's GUI and widgets: the build fails here when a
// part of the model calls into a window.
int main() { return 0; }
