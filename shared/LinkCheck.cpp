// Links every object of a batch library without Qt's GUI and widgets (see shop_core_only): the
// build fails here when a part of it calls into a window.
int main() { return 0; }
