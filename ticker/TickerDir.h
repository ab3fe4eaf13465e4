#pragma once
// TickerDir: the way the ticker's strip moves. The values are those a host stores for "Dir".

#include <QtGlobal>

enum class TickerDir : qint32 { Left = 0, Right = 1 };
