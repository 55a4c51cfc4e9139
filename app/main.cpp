// kebcolor: the palette adjuster's entry point on this host.
int main() { return 0; }
