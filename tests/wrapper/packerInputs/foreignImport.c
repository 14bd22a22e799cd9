/* The entry calls puts, which is not a service, so packing must refuse it. */
int puts(const char* text);
int GetOperatorInfo(void) { return puts("x"); }
