#pragma once

// The state of a sheet that rises from the bottom of a window; tall and short are open.
enum class BottomSheetMode { tall, short_, closed };
