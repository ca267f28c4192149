// Exits with 0 when this 32-bit program can run on the build machine.
int main() { return sizeof(void*) == 4 ? 0 : 1; }
