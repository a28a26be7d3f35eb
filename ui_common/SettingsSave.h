#pragma once
// A settings file (parameters, device configuration) that could not be written keeps its older
// content; the operator is told, so that a change is not believed kept when the card is full.
// Returns `saved`.
bool ReportSettingsSave(bool saved);
