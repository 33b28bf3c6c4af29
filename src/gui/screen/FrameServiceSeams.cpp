#include "gui/FrameServiceSeams.h"

#include "gui/fonts/Font.h"
#include "gui/objects/Iactor.h"
#include "gui/events/InputTests.h"
#include "kernel/messages/Message.h"

namespace velto {
namespace {

// Until the controls library installs its Button: an object of the button's
// size that sends BUTN with its code to its parent when clicked.
class StandInButton : public Iactor {
 public:
  std::int32_t HandleEvent() override {
    if (IsLeftClick() == 0) return kNotHandled;
    SendEventToParent(*this, kButton, code);
    return kHandled;
  }
  FourCC code = 0;
};


std::unique_ptr<Iactor> MakeStandInButton() { return std::make_unique<StandInButton>(); }

void SetUpStandIn(Iactor& button, std::int32_t height, std::int32_t width, FourCC code) {
  // A button of another class, made by an installed makeButton, fails the cast and is only sized;
  // its code is not set.
  if (auto* standIn = dynamic_cast<StandInButton*>(&button)) standIn->code = code;
  SetIactorSize(button, height, width);
}

void SetUpIconStandIn(Iactor& button, std::int32_t sizeClass, const char*, FourCC code) {
  SetUpStandIn(button, TitleIconSide(sizeClass), TitleIconSide(sizeClass), code);
}

void SetUpTextStandIn(Iactor& button, std::int32_t fontSize, const char* text, FourCC code) {
  // The text gets a margin: font height 12 and text width 40 give a button 16 high and 48 wide.
  SetUpStandIn(button, FontHeight(fontSize) + 4, TextWidth(text, fontSize) + 8, code);
}

void NoText(const char*) {}
bool NoFile(const char*, char (&)[256]) { return false; }
void Nothing() {}
// -1 is no valid index, so the developer menu's switch falls to its default and does nothing.
std::int32_t NoChoice(const char* const*, std::int32_t) { return -1; }
// Until the text window exists the list is shown as a plain message.
void TextAsMessage(const char*, const char* text) { ShowMessage(text); }

FrameServiceSeams StandIns() {
  return FrameServiceSeams{.makeButton = MakeStandInButton,
                       .setupIconButton = SetUpIconStandIn,
                       .setupTextButton = SetUpTextStandIn,
                       .showHelp = NoText,
                       .showDocs = NoText,
                       .askSavePath = NoFile,
                       .chooseFromListAtMouse = NoChoice,
                       .chooseInterfaceSettings = Nothing,
                       .showTextWindow = TextAsMessage};
}

FrameServiceSeams seams = StandIns();

}  // namespace

FrameServiceSeams& TheFrameServiceSeams() { return seams; }
void InstallFrameServiceSeams(const FrameServiceSeams& installed) { seams = installed; }
void ResetFrameServiceSeams() { seams = StandIns(); }

}  // namespace velto
