#pragma once
// The widgets that live for the whole run: made on first use, destroyed at
// shut-down (before the region pool they draw their shapes from goes).
namespace velto {

// Closes and destroys every program-wide widget that was made.
void DestroyProgramWidgets();

// Each widget family's own part of it.
void DestroyStatusBox();
void DestroyProgressWidgets();
void DestroyHelpWidgets();
void DestroyTipWidgets();

}  // namespace velto
