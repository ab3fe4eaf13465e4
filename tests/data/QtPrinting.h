#pragma once
// Failing comparisons of Qt strings print their text, not their bytes (one set of printers for
// every test program).

#include "QtPrinters.h"
