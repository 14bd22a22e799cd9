/* The entry returns thread-local storage, so packing must refuse the .tbss section. */
static __thread int slot;
int* GetOperatorInfo(void) { return &slot; }
