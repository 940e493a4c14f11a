// Compiled only by the tests that the screens' layers link one way: with a lower layer's include
// path, the header of a higher one that this includes must not be found.
#include LAYER_PROBE_HEADER
