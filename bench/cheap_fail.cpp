// The benchmark's failing compiler: it ends with status 1 at once, leaving
// the listing that lies beside the source for the driver to convert.
int main() { return 1; }
