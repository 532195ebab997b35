/*
 * Loads the stored colour scheme into the provider, then writes each later change back.
 */
#include "session/AppearanceSetting.h"

#include "foundation/SettingsStore.h"
#include "foundation/coding/JsonCoding.h"
#include "ui-kit/ColorScheme.h"

namespace appearance_setting {

void bind(ColorSchemeProvider &provider, SettingsStore &store)
{
    const auto stored = store.string(QString::fromLatin1(key));
    provider.setSetting(stored ? colorSchemeSettingNamed(*stored).value_or(ColorSchemeSetting::system)
                               : ColorSchemeSetting::system);
    // Connected after the initial setSetting(), so loading does not write to the store. The store
    // is captured by reference and must outlive the provider.
    QObject::connect(&provider, &ColorSchemeProvider::settingChanged, &provider, [&store](ColorSchemeSetting setting) {
        store.setValue(QString::fromLatin1(key), colorSchemeSettingName(setting).toStdString());
    });
}

} // namespace appearance_setting
