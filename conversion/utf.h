// Kept for code that still includes it: UTF-8 lives in utf8.h.
#pragma once

#include "utf8.h"
