/*
 * Runs the modal audio set-up dialogs and puts what the user chooses into structures the caller
 * owns. The output dialog is a hand-built frame: its handler maps an event to one action, passes
 * it to HandleAudioOutputEvent and closes once the setup is no longer open. The device page and
 * the record setup are framed updates whose fields point mostly straight at the caller's values,
 * and they return true only for OK. A channel mask has a field of its own that opens a second
 * dialog. Lists and copies the fields point at are locals that must live until the dialog has run.
 */
#include "shell/setup/AudioSetupDialogs.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <vector>

#include "controls/widgets/Button.h"
#include "controls/ControlBasics.h"
#include "controls/updaters/FramedUpdate.h"
#include "controls/text/Help.h"
#include "gui/screen/ModalRun.h"
#include "gui/fonts/Font.h"
#include "gui/events/InputTests.h"
#include "gui/objects/ObjectInputTests.h"
#include "gui/screen/RunLoop.h"
#include "realtime/backends/AudioOutputSetup.h"
#include "shell/setup/ListFieldRows.h"

namespace velto {
namespace {

constexpr FourCC kDeviceSetupCode = MakeCode("DSET");
constexpr std::int32_t kSetupFieldGap = 4;
constexpr std::int32_t kSetupButtonGap = 16;
constexpr std::size_t kMaskTextLimit = 20;
constexpr std::int32_t kMaskFieldLetters = 24;

template <std::size_t Width>
using Rows = ListFieldRows<Width>;

// Row i stands for rates[i], so the row index a field writes also finds the number: {44100, 48000}
// gives "44100 Hz" and "48000 Hz".
Rows<16> RateRows(const std::vector<std::int32_t>& rates) {
  Rows<16> rows;
  for (const std::int32_t rate : rates) AddListFieldRow(rows, std::to_string(rate) + " Hz");
  return rows;
}

Rows<16> SizeRows(const std::vector<std::int32_t>& sizes) {
  Rows<16> rows;
  for (const std::int32_t size : sizes) {
    char text[16];
    // Right-aligned in five columns so that the digits line up: 512 gets two blanks in front.
    std::snprintf(text, sizeof text, "%5d", static_cast<int>(size));
    AddListFieldRow(rows, text);
  }
  return rows;
}

// ---- the Audio Output Setup

class AudioOutputFrame : public Frame {
 public:
  // Not owned; set before the fields are opened, since they point into its working values and
  // lists.
  AudioOutputSetup* setup = nullptr;
  Updater driverType;
  Updater device;
  Button deviceSetup;
  std::array<Button, 3> buttons;
};

// An empty device list is shown as one row that says so; the setup's list
// stays empty, so the choice keeps no device.
void ShowDevices(AudioOutputFrame& frame) {
  // Static because the field is handed the address of this row and still shows it after the
  // function has returned.
  static constexpr std::array<char, kAudioDeviceNameWidth> kNone = [] {
    std::array<char, kAudioDeviceNameWidth> row{};
    std::copy_n(kNoDeviceFound, std::char_traits<char>::length(kNoDeviceFound), row.begin());
    return row;
  }();
  const AudioDeviceList& list = frame.setup->devices;
  if (list.count > 0) {
    SetUpdaterList(frame.device, list.names.data(), list.count, kAudioDeviceNameWidth, 0,
                   frame.setup->working.deviceIndex);
  } else {
    SetUpdaterList(frame.device, &kNone, 1, kAudioDeviceNameWidth, 0, 0);
  }
  // OpenOutputFields comes here before the field is on screen, when there is nothing to draw yet.
  if (frame.device.IsShown()) DrawUpdaterValue(frame.device, false);
}

void MoveFocus(AudioOutputFrame& frame) {
  // With two fields one key is enough to go back and forth; from anywhere else, such as a button,
  // the focus goes to the driver type.
  SetFocus(FocusIactor == &frame.driverType ? frame.device : frame.driverType, true);
}

// The user's action in the dialog, or false for an event it leaves alone.
bool ActionOf(const AudioOutputFrame& frame, AudioOutputEvent& action) {
  const bool changed = CurrentEvent.kind == kValueField && CurrentEvent.subKind == kValueChanged;
  if (changed && CurrentEvent.sender == &frame.driverType) {
    action = AudioOutputEvent::DriverTypeChanged;
  } else if (changed && CurrentEvent.sender == &frame.device) {
    action = AudioOutputEvent::DeviceChanged;
  } else if (IsButtonEvent(static_cast<std::int32_t>(kDeviceSetupCode)) != 0) {
    action = AudioOutputEvent::DeviceSetup;
  } else if (IsKey(kKeyEscape) != 0 || IsButtonEvent(static_cast<std::int32_t>(kCancelButtonCode)) != 0) {
    action = AudioOutputEvent::Cancel;
  } else if (IsOneOfKeys(kKeyReturn, kKeyEnter) != 0 || IsButtonEvent(static_cast<std::int32_t>(kOkButtonCode)) != 0) {
    action = AudioOutputEvent::Ok;
  } else if (IsKey(kKeyHelp) != 0 || IsButtonEvent(static_cast<std::int32_t>(kHelpButtonCode)) != 0) {
    action = AudioOutputEvent::Help;
  } else {
    return false;
  }
  return true;
}

std::int32_t HandleAudioOutputFrameEvent(Frame& base) {
  // The cast holds because only RunAudioOutputFrame installs this handler, and it does so on an
  // AudioOutputFrame.
  auto& frame = static_cast<AudioOutputFrame&>(base);
  if (IsKey(kKeyArrowUp) != 0) {
    MoveFocus(frame);
    return kHandled;
  }
  AudioOutputEvent action{};
  if (!ActionOf(frame, action)) return kNotHandled;
  HandleAudioOutputEvent(*frame.setup, action);
  // After the setup has handled the change, not before: ShowDevices reads the setup's device list
  // as it stands now.
  if (action == AudioOutputEvent::DriverTypeChanged) ShowDevices(frame);
  // The setup decides whether an action ends the dialog; IsOpen keeps a frame that is already
  // closed from being closed again.
  if (!frame.setup->open && frame.IsOpen()) CloseIactor(frame);
  return kHandled;
}

void OpenOutputFields(AudioOutputFrame& frame) {
  AudioOutputSetup& setup = *frame.setup;
  InitLongListField(frame.driverType, kDriverTypeLabel, &setup.working.driverType, setup.driverTypes.data(),
                    setup.driverTypeCount, kDriverTypeNameWidth, 0);
  InitLongListField(frame.device, kOutputDeviceLabel, &setup.working.deviceIndex, setup.devices.names.data(),
                    setup.devices.count, kAudioDeviceNameWidth, 0);
  AlignUpdaters({&frame.driverType, &frame.device}, -1);
  // Done before the fields open, so an empty list already has its placeholder row when the device
  // field first appears.
  ShowDevices(frame);
  OpenIactor(frame.driverType, &frame, 0, 0);
  const std::int32_t below = frame.driverType.Bounds().height + kSetupFieldGap;
  OpenIactor(frame.device, &frame, below, 0);
  SetupTextButton(frame.deviceSetup, kDeviceSetupText, static_cast<std::int32_t>(kDeviceSetupCode));
  const std::int32_t fieldsHeight = below + frame.device.Bounds().height;
  const std::int32_t fieldsWidth = std::max(frame.driverType.Bounds().width, frame.device.Bounds().width);
  // Centres the button beside the two fields: fields 44 high and a button 20 high put it 12 down.
  // A button taller than the fields starts at 0 instead of above the frame's top.
  const std::int32_t top = std::max(0, (fieldsHeight - frame.deviceSetup.Bounds().height) / 2);
  OpenIactor(frame.deviceSetup, &frame, top, fieldsWidth + kSetupButtonGap);
}

void OpenOutputButtons(AudioOutputFrame& frame) {
  // A reset shows no Cancel button, though Escape still gives the Cancel action in ActionOf.
  if (frame.setup->reset) {
    Iactor* const row[] = {&frame.buttons[0], &frame.buttons[1]};
    AddButtonRow(frame, row, 2, {{"OK", kOkButtonCode}, {"Help", kHelpButtonCode}});
  } else {
    Iactor* const row[] = {&frame.buttons[0], &frame.buttons[1], &frame.buttons[2]};
    AddButtonRow(frame, row, 2, {{"OK", kOkButtonCode}, {"Cancel", kCancelButtonCode}, {"Help", kHelpButtonCode}});
  }
}

// ---- channel masks: a field that shows the set channels and opens a
// dialog of one switch per channel

struct ChannelMask {
  // Bit i of the mask belongs to names[i]. Neither pointer is owned, and the field keeps the
  // address of this struct, so the struct must outlive the dialog.
  std::int32_t* mask;
  const std::vector<std::string>* names;
};

void ShowChannelMask(Updater& field, ChooserEntry& entry) {
  const auto& channels = *static_cast<const ChannelMask*>(field.variable);
  const std::string text = ChannelMaskText(static_cast<std::uint32_t>(*channels.mask), channels.names->size());
  StrCopy(text.c_str(), entry.text.data(), static_cast<int>(entry.text.size() - 1));
}

bool EditChannelMask(Updater& field) {
  const bool asked = IsClickOnIactor(field) != 0 || (FocusIactor == &field && IsOneOfKeys(' ', kKeyArrowDown) != 0);
  if (!asked) return false;
  if (CurrentEvent.kind == kMouse) WaitMouseReleased();
  const auto& channels = *static_cast<const ChannelMask*>(field.variable);
  const std::size_t count = std::min<std::size_t>(channels.names->size(), kFramedUpdateFields);
  // The switches write here and not into the mask, so leaving without OK changes nothing. It is
  // declared ahead of the dialog, which holds pointers to its elements.
  std::array<std::int32_t, kFramedUpdateFields> on{};
  FramedUpdate dialog;
  dialog.style = kStyleFramed;
  for (std::size_t i = 0; i < count; ++i) {
    // The shift binds before the &, so this tests bit i alone. A set switch starts as -1, and any
    // nonzero value counts as set below.
    on[i] = (static_cast<std::uint32_t>(*channels.mask) >> i & 1u) != 0 ? -1 : 0;
    InitIntSwitchField(*AddUpdater(dialog), (*channels.names)[i].c_str(), &on[i]);
  }
  RunFramedUpdate(dialog, -1, -1, field.label);
  if (dialog.resultByte == kFramedUpdateOk) {
    std::uint32_t mask = 0;
    // The mask is built up from zero: switches 1 and 3 on give 1 | 4 = 5.
    for (std::size_t i = 0; i < count; ++i) mask |= on[i] != 0 ? 1u << i : 0u;
    *channels.mask = static_cast<std::int32_t>(mask);
  }
  DrawUpdaterValue(field, false);
  return true;
}

void AddChannelMaskField(FramedUpdate& dialog, const char* label, ChannelMask& channels) {
  // No names, no field: RunAudioDevicePage relies on this to notice a page with nothing to show.
  if (channels.names->empty()) return;
  const std::int32_t width = TypicalTextWidth(kLargeFont, 'M', kMaskFieldLetters);
  InitCustomField(*AddUpdater(dialog), label, &channels, width, ShowChannelMask, EditChannelMask);
}

}  // namespace

std::string ChannelMaskText(std::uint32_t mask, std::size_t channels) {
  channels = std::min<std::size_t>(channels, 32);
  // Shifting a 32-bit value by 32 is undefined, so 32 channels take all ones directly; 4 channels
  // give 16 - 1 = 15.
  const std::uint32_t all = channels >= 32 ? ~0u : (1u << channels) - 1u;
  // Bits above the named channels do not count, and with no channels the text stays empty.
  if (channels > 0 && (mask & all) == all) return "All";
  std::string text;
  for (std::size_t i = 0; i < channels; ++i) {
    if ((mask >> i & 1u) == 0) continue;
    // With 1 to 11 of 16 channels set, "1,2,3,4,5,6,7,8,9,10" is exactly 20 characters long, so
    // channel 11 ends the text with ",...".
    if (text.size() >= kMaskTextLimit) return text + ",...";
    if (!text.empty()) text += ",";
    text += std::to_string(i + 1);
  }
  return text;
}

void RunAudioOutputFrame(AudioOutputSetup& setup) {
  AudioOutputFrame frame;
  frame.setup = &setup;
  frame.workLayout = LayoutSetting(kFramedUpdateWorkLayout);
  frame.titleLayout = LayoutSetting(kFramedUpdateTitleLayout);
  SetupFrame(frame, kAudioSetupTitle, nullptr, -1, -1, HandleAudioOutputFrameEvent);
  // No help key of the frame's own: Help is one of the setup's actions.
  OpenOutputFields(frame);
  OpenOutputButtons(frame);
  FitFrame(frame, -1, -1);
  frame.alwaysInFront = kByteOn;
  OpenIactor(frame, nullptr, -1, -1);
  // Returns when the frame's run is over; until then the frame and its buttons and fields live on
  // this stack.
  RunWithFocus(frame, frame.driverType, kRunHard);
  setup.open = false;
}

bool RunAudioDevicePage(AudioDevicePage& page) {
  const Rows<16> rates = RateRows(page.rates);
  const Rows<16> sizes = SizeRows(page.sizes);
  // The switch field works on a 32-bit integer, so the bool goes through this copy and is written
  // back only after OK.
  std::int32_t devicePosition = page.useDevicePosition ? -1 : 0;
  ChannelMask inputs{&page.inputMask, &page.inputNames};
  ChannelMask outputs{&page.outputMask, &page.outputNames};
  FramedUpdate dialog;
  dialog.style = kStyleFramed;
  dialog.placement = kPlaceCentred;
  if (!rates.empty()) InitRowsField(*AddUpdater(dialog), "Sample Rate", &page.rateRow, rates);
  switch (page.kind) {
    case DevicePageKind::Sdl: InitLongField(*AddUpdater(dialog), "Latency (ms)", &page.latencyMs, 1, 450); break;
    case DevicePageKind::Alsa:
      InitLongField(*AddUpdater(dialog), "Buffer Count", &page.bufferCount, 2, 128);
      InitRowsField(*AddUpdater(dialog), "Buffer Size (bytes)", &page.sizeRow, sizes);
      InitIntSwitchField(*AddUpdater(dialog), "Use the device position", &devicePosition);
      break;
    case DevicePageKind::Jack:
      AddChannelMaskField(dialog, "Inputs", inputs);
      AddChannelMaskField(dialog, "Outputs", outputs);
      break;
  }
  // A Jack page without rates or channel names has no fields: nothing is shown, and the caller
  // gets the same false as for Cancel.
  if (dialog.fieldCount == 0) return false;
  RunFramedUpdate(dialog, -1, -1, page.title.empty() ? kAudioSetupTitle : page.title.c_str());
  if (dialog.resultByte != kFramedUpdateOk) return false;
  page.useDevicePosition = devicePosition != 0;
  return true;
}

bool RunRecordAudioSetup(RecordSetupChoices& choices) {
  Rows<kAudioDeviceNameWidth> devices;
  for (const std::string& name : choices.devices) AddListFieldRow(devices, name);
  const Rows<16> rates = RateRows(choices.rates);
  Rows<16> formats;
  // The order gives formatRow its meaning: 0 is left, 1 is right, 2 is stereo.
  for (const char* format : {"Mono from Left", "Mono from Right", "Stereo"}) AddListFieldRow(formats, format);
  FramedUpdate dialog;
  dialog.style = kStyleFramed;
  dialog.placement = kPlaceCentred;
  InitRowsField(*AddUpdater(dialog), "Input Device", &choices.deviceRow, devices);
  InitRowsField(*AddUpdater(dialog), "Sample Rate", &choices.rateRow, rates);
  InitRowsField(*AddUpdater(dialog), "Format", &choices.formatRow, formats);
  RunFramedUpdate(dialog, -1, -1, "Record Audio Setup");
  return dialog.resultByte == kFramedUpdateOk;
}

// Only stores the functions; a dialog runs when the set-up logic calls its seam.
void AudioSetupDialogsForAudioSetup(AudioSetupSeams& seams) {
  seams.runOutputDialog = RunAudioOutputFrame;
  seams.runDevicePage = RunAudioDevicePage;
  seams.runRecordSetup = RunRecordAudioSetup;
  seams.showDocs = ShowDocs;
}

}  // namespace velto
