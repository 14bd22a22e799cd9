/* Built with -fPIC: reaches its data through the GOT. */
int pisShared[4];
int* GetOperatorInfo(void) { return &pisShared[1]; }
