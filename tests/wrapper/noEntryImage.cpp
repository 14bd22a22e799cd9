// An image that reads well but has no _GetOperatorInfo: the load allocates
// its blocks, then fails.
#include "wrapper/embeddedObject.h"

extern "C" const uint8_t embeddedObject[] = {
    0x07, 0x01, 0x64, 0x00,  // a_midmag
    4,    0,    0,    0,     // a_text
    4,    0,    0,    0,     // a_data
    0,    0,    0,    0,     // a_bss
    0,    0,    0,    0,     // a_syms
    0,    0,    0,    0,     // a_entry
    0,    0,    0,    0,     // a_trsize
    0,    0,    0,    0,     // a_drsize
    0xC3, 0x90, 0x90, 0x90,  // text: ret
    1,    2,    3,    4,     // data
};
extern "C" const uint32_t embeddedObjectSize = sizeof embeddedObject;
