// Help for the driver in every level: the driver aids (game/ui/driver_aids.h), and their part of
// the state dump ("aids").
#pragma once

namespace fp::content {

// Puts a "DriverAids" object into every driving level and registers the dump section.
void InstallAssists();

}  // namespace fp::content
