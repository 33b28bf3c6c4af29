#pragma once
// A small library of our own between the program and the MIDI library. The
// library's C interface makes ports without an error callback, and such a
// port prints its warnings and answers as if all went well (a refused send
// among them); a port made here reports every error and warning to the
// caller's function instead, and never throws or prints once it exists.
// Every other call on the port goes through the library's C interface, which
// also frees it (rtmidi_in_free / rtmidi_out_free).
//
// The program loads this library only when it first wants MIDI ports; it
// brings the MIDI library, JACK and the shared C++ runtime with it. Nothing
// but C types crosses its interface.
#include <rtmidi/rtmidi_c.h>

#ifdef __cplusplus
extern "C" {
#endif

// Told what the MIDI library reports, on the thread whose call made it:
// `type` is an RtMidiErrorType, `text` lives only for the call.
typedef void (*VeltoMidiError)(int type, const char* text, void* user);

// A port of `api` whose client is called `client`, reporting to
// `onError(…, user)`; nullptr when the library could not make it (then
// `onError` has been told why).
RtMidiInPtr velto_midi_in_create(enum RtMidiApi api, const char* client, unsigned queueLimit,
                                 VeltoMidiError onError, void* user);
RtMidiOutPtr velto_midi_out_create(enum RtMidiApi api, const char* client, VeltoMidiError onError,
                                   void* user);

#ifdef __cplusplus
}
#endif
