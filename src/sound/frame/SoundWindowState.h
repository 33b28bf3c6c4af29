#pragma once
// What the sound windows remember while the program runs lives in one
// record each window library keeps with its window (the desk's section and
// hot strips, the Program Editor's key, Add-A-Sound's "New Program" values,
// Record Audio's setup and options, the length fields' unit). A new run
// starts from their defaults: a test that runs the program again, or its
// windows, forgets them all here first.
namespace velto {

void ForgetSoundWindowState();

}  // namespace velto
