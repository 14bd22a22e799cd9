/* Defines no GetOperatorInfo, so packing must report the entry as undefined. */
int noEntryValue(void) { return 3; }
