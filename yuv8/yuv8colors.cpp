/*
 * Defines the storage for the two extern colour triples that the header declares.
 */
#include "yuv8/yuv8colors.h"

const YuvTriple yuv8Black = {16, 128, 128};
const YuvTriple yuv8White = {240, 128, 128};
