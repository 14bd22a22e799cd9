/* A constructor sets ready, so packing must refuse its .init_array section. */
static int ready;
__attribute__((constructor)) static void constructorPrepare(void) { ready = 1; }
int* GetOperatorInfo(void) { return &ready; }
