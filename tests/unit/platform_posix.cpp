/*
 * Answers platform() with a constant, so here hasTables() is true even for 54936.
 */
#include "platform.h"

namespace durerur::test {

Platform platform() { return Platform::Icu; }

} // namespace durerur::test
