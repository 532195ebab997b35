#pragma once

// Layout values shared by every screen, in device-independent pixels.
inline constexpr double globalPageTopPadding = 50;    // top padding of page columns
inline constexpr double globalColumnWidth = 424;      // widest narrow column, and the notification banner
inline constexpr double globalCornerRadius = 18;      // panels, cards, bars, toasts
inline constexpr double globalLargeCornerRadius = 48; // the sign-in panel
// Banners, rows, cells and progress bars; also the tab bar's vertical and outer padding.
inline constexpr double globalSmallCornerRadius = 7;
// The toolkit's default padding around a view's content and spacing between stacked views.
inline constexpr int defaultPadding = 16;
inline constexpr int defaultSpacing = 8;
