#pragma once

class ColorSchemeProvider;
class SettingsStore;

// The appearance setting, "appearance/colorScheme": "light", "dark" or "system" (the default, also for
// an unknown value). The provider starts with the stored choice and every change is stored.
namespace appearance_setting {

inline constexpr const char *key = "appearance/colorScheme";

void bind(ColorSchemeProvider &provider, SettingsStore &store);

} // namespace appearance_setting
