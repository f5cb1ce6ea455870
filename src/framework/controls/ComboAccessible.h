#pragma once

// Combo boxes say what they are: on Linux Qt's combo box gives its current value as its name
// and drops the accessible name, so a screen reader heard "D-BY" for the region. Installed, a
// combo box with an accessible name gives that name (and its value as the value); one without
// keeps Qt's value as its name. Call once at start, before the first window.
void InstallComboBoxNames();
