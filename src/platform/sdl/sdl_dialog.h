#pragma once

// A settings dialog model drawn with Dear ImGui as a modal window over the game picture.

#include <string>

#include "platform/dialog_model.h"

namespace mavelt {

struct SdlDialog {
  DialogModel* model = nullptr;
  // Furniture scale (window pixels per pixel at scale 1).
  int scale = 1;
  bool opened = false;
  bool done = false;
  DialogEnd end = DialogEnd::Cancelled;
};

// Every text of the dialog in UTF-8, for the font atlas.
std::string SdlDialogText(const DialogModel& model);
// Draws the dialog inside an ImGui frame; a button, Escape or the close box ends it (done).
void DrawSdlDialog(SdlDialog& dialog);

}  // namespace mavelt
