/*
 * Keeps an on/off choice in the preferences as the words "True" and "False"; each press flips it,
 * saves, and rewrites the label from the stored value, so both agree.
 */
#include "game/menu/driver_aids_setting.h"

#include "platform/i18n/i18n.h"
#include "platform/prefs/prefs.h"

namespace fp {

bool settings::DriverAids() { return Prefs::GetString(kDriverAids, "True") != "False"; }

void DriverAidsToggle::Start() { UpdateText(); }

void DriverAidsToggle::Toggle() {
  Prefs::SetString(settings::kDriverAids, settings::DriverAids() ? "False" : "True");
  Prefs::Save();
  UpdateText();
}

void DriverAidsToggle::UpdateText() {
  if (Text* t = Label.get())
    t->text = I18n::Text(settings::DriverAids() ? "Options.DriverAidsOn" : "Options.DriverAidsOff");
}

}  // namespace fp
