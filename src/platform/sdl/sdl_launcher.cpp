// The launcher window: the games played before, most recent first, and a folder browser to
// open another game. Drawn with Dear ImGui in a window of its own that closes before the game's
// window opens.

#include <SDL.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/launcher.h"
#include "platform/sdl/imgui_sdl_renderer.h"
#include "platform/sdl/sdl_menu_bar.h"

namespace mavelt {

namespace {

// The window's size when it opens; it is resizable, and the launcher's frame follows whatever size
// it has.
constexpr int kWindowWidth = 760;
constexpr int kWindowHeight = 480;
constexpr float kFontSize = 17.0f;
// The launcher only waits for the player: it redraws on input, or every so often at most.
// After input it draws a few frames more, since ImGui sees a press and its release one frame
// apart.
constexpr int kIdleRedrawMs = 500;
constexpr int kBusyFrameMs = 16;
constexpr int kFramesAfterInput = 3;
constexpr const char* kTitle = "Mavelt";
constexpr const char* kDateFormat = "%Y-%m-%d %H:%M";
// A date with a four-digit year takes 16 characters and the terminator, 17 bytes in all, so 32
// leaves room to spare.
constexpr size_t kDateBytes = 32;

// Gives an empty text, which leaves the table cell blank, when the time has no local form or
// strftime reports that the result does not fit.
std::string LocalDate(int64_t seconds) {
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return "";
  char text[kDateBytes];
  return std::strftime(text, sizeof text, kDateFormat, &local) ? text : "";
}

struct Folder {
  std::string name;
  std::string path;
  bool game = false;
};

// The folders inside one folder (hidden ones left out), games marked, sorted by name.
std::vector<Folder> Subfolders(const std::string& path, const LauncherRequest& request) {
  // A folder that cannot be opened puts its error in ec and yields an end iterator, so the result
  // is an empty list.
  std::vector<Folder> out;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(
           path, std::filesystem::directory_options::skip_permission_denied, ec)) {
    std::error_code kind;
    // A failed check counts as "not a folder" and skips the entry. Links are followed, so a link
    // to a folder is listed too.
    if (!entry.is_directory(kind)) continue;
    std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    Folder f{name, entry.path().string(), false};
    // Without a holdsGame test in the request no folder is marked, and the short circuit keeps the
    // empty function from being called.
    f.game = request.holdsGame && request.holdsGame(f.path);
    out.push_back(std::move(f));
  }
  std::sort(out.begin(), out.end(),
            [](const Folder& a, const Folder& b) { return a.name < b.name; });
  return out;
}

// "/games/a" gives "/games", and "/" stays "/". A relative path of one part, such as "games", has
// no parent and comes back unchanged, so the browser never gets an empty path from here.
std::string Parent(const std::string& path) {
  std::filesystem::path p(path);
  return p.has_parent_path() ? p.parent_path().string() : path;
}

// Two screens in one window: browsing_ picks the list or the folder browser, and done_ ends the
// launcher. When done_ is set while chosen_ is empty, the player left without a game. The request
// is held by reference and must outlive this object.
class Launcher {
 public:
  // The folder browser lists its first folder only when the player opens it.
  explicit Launcher(const LauncherRequest& request)
      : request_(request), folder_(request.startFolder.empty() ? "/" : request.startFolder) {}

  // One frame of the launcher's window; true once the player has decided.
  bool Frame() {
    const ImGuiViewport* view = ImGui::GetMainViewport();
    // Position and size are set on every frame so that the ImGui window keeps filling the SDL
    // window when the player resizes it.
    ImGui::SetNextWindowPos(view->Pos);
    ImGui::SetNextWindowSize(view->Size);
    ImGui::Begin("##launcher", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus);
    if (browsing_) {
      BrowserFrame();
    } else {
      ListFrame();
    }
    ImGui::End();
    return done_;
  }

  // Escape goes back one step: from the browser to the list, and from the list out of the
  // launcher.
  void Cancel() {
    if (browsing_) {
      browsing_ = false;
    } else {
      done_ = true;
    }
  }

  const std::string& chosen() const { return chosen_; }

 private:
  // Only records the answer. The frame being drawn still runs to its end, so the ImGui Begin and
  // End calls stay paired.
  void Choose(const std::string& folder) {
    chosen_ = folder;
    done_ = true;
  }

  // Reads the disk once per visited folder; the frames then draw from folders_ and folderIsGame_.
  // It replaces folders_, so it must not be called while that list is being walked.
  void Browse(const std::string& folder) {
    folder_ = folder;
    folders_ = Subfolders(folder_, request_);
    folderIsGame_ = request_.holdsGame && request_.holdsGame(folder_);
  }

  void ListFrame() {
    const std::vector<PlayedGame>& games = *request_.games;
    ImGui::TextUnformatted("Games played before");
    ImGui::Separator();
    // Height kept free for the button row at the bottom. Passed as a negative height, it makes the
    // table end that far above the window's lower edge.
    const float buttons = ImGui::GetFrameHeightWithSpacing() * 1.6f;
    if (games.empty()) {
      ImGui::TextWrapped(
          "No game has been played yet. Open a game folder: one that holds the script "
          "(0.txt, or mvscene.dat) and the game's pictures and sounds.");
    } else if (ImGui::BeginTable(
                   "games", 3,
                   ImGuiTableFlags_RowBg | ImGuiTableFlags_ScrollY | ImGuiTableFlags_BordersInnerV,
                   ImVec2(0, -buttons))) {
      ImGui::TableSetupColumn("Game", ImGuiTableColumnFlags_WidthStretch, 0.35f);
      ImGui::TableSetupColumn("Folder", ImGuiTableColumnFlags_WidthStretch, 0.45f);
      ImGui::TableSetupColumn("Last played", ImGuiTableColumnFlags_WidthStretch, 0.2f);
      ImGui::TableSetupScrollFreeze(0, 1);
      ImGui::TableHeadersRow();
      for (size_t i = 0; i < games.size(); ++i) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // The row number keeps rows apart for ImGui when two games have the same name.
        ImGui::PushID(static_cast<int>(i));
        if (ImGui::Selectable(
                games[i].name.c_str(), selected_ == static_cast<int>(i),
                ImGuiSelectableFlags_SpanAllColumns | ImGuiSelectableFlags_AllowDoubleClick)) {
          selected_ = static_cast<int>(i);
          // The row reports a single click as well as a double one: the first selects the game,
          // the second also starts it.
          if (ImGui::IsMouseDoubleClicked(0)) Choose(games[i].folder);
        }
        ImGui::PopID();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(games[i].folder.c_str());
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(LocalDate(games[i].lastPlayed).c_str());
      }
      ImGui::EndTable();
    }
    // A fixed position keeps the buttons at the bottom even when the short "no game" text stands
    // in place of the table.
    ImGui::SetCursorPosY(ImGui::GetWindowHeight() - buttons);
    ImGui::Separator();
    // selected_ starts at 0, so the first game can be played at once with Enter. With an empty
    // list 0 < 0 is false, which keeps the index below from being used.
    const bool canPlay = selected_ >= 0 && selected_ < static_cast<int>(games.size());
    ImGui::BeginDisabled(!canPlay);
    // BeginDisabled blocks the button but not the key query, so Enter needs its own canPlay test.
    if (ImGui::Button("Play") || (canPlay && ImGui::IsKeyPressed(ImGuiKey_Enter))) {
      Choose(games[static_cast<size_t>(selected_)].folder);
    }
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Open a game folder...")) {
      browsing_ = true;
      // The folder is read again on each opening, starting from the one last visited. The browser
      // itself appears from the next frame on.
      Browse(folder_);
    }
    ImGui::SameLine();
    if (ImGui::Button("Quit")) done_ = true;
  }

  void BrowserFrame() {
    ImGui::TextUnformatted("Open a game folder");
    ImGui::Separator();
    // The path goes through "%s" because a percent sign in a folder name would otherwise be taken
    // as a format.
    ImGui::TextWrapped("%s", folder_.c_str());
    if (ImGui::Button("Up")) Browse(Parent(folder_));
    ImGui::SameLine();
    ImGui::TextDisabled(folderIsGame_ ? "This folder holds a game."
                                      : "Folders marked [game] hold one.");
    const float buttons = ImGui::GetFrameHeightWithSpacing() * 1.6f;
    // The folder to enter is only noted inside the loop and opened after it, since Browse replaces
    // the list that the loop's references point into.
    std::string next;
    if (ImGui::BeginChild("folders", ImVec2(0, -buttons), true)) {
      for (const Folder& f : folders_) {
        const std::string label = f.game ? "[game]  " + f.name : f.name;
        // A single click does nothing here; a double click starts a folder that holds a game and
        // enters one that does not.
        if (ImGui::Selectable(label.c_str(), false, ImGuiSelectableFlags_AllowDoubleClick) &&
            ImGui::IsMouseDoubleClicked(0)) {
          if (f.game) {
            Choose(f.path);
          } else {
            next = f.path;
          }
        }
      }
    }
    // ImGui wants EndChild whatever BeginChild returned, unlike EndTable, which is called only
    // after a successful BeginTable.
    ImGui::EndChild();
    if (!next.empty()) Browse(next);
    ImGui::Separator();
    ImGui::BeginDisabled(!folderIsGame_);
    if (ImGui::Button("Play this folder")) Choose(folder_);
    ImGui::EndDisabled();
    ImGui::SameLine();
    if (ImGui::Button("Back")) browsing_ = false;
  }

  const LauncherRequest& request_;
  bool browsing_ = false;
  bool done_ = false;
  int selected_ = 0;
  std::string chosen_;
  std::string folder_;
  std::vector<Folder> folders_;
  bool folderIsGame_ = false;
};

// Starts SDL and ImGui, runs the window until the player decides, and shuts both down again on
// every return path after a successful start. chosen is written only with the result Chosen, and
// error only with Failed.
LauncherResult Run(const LauncherRequest& request, std::string& chosen, std::string& error) {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = SDL_GetError();
    return LauncherResult::Failed;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL can fall back to a driver that shows nothing, where the loop would wait for a player who
  // sees no window. A driver named in SDL_VIDEODRIVER was asked for, so it is accepted.
  if (driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy")) &&
      !SDL_getenv("SDL_VIDEODRIVER")) {
    SDL_Quit();
    return LauncherResult::NoDisplay;
  }
  SDL_Window* window = SDL_CreateWindow(kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        kWindowWidth, kWindowHeight, SDL_WINDOW_RESIZABLE);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (!renderer) {
    // The error text is read before the clean-up, whose SDL calls could replace it.
    error = SDL_GetError();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    return LauncherResult::Failed;
  }
  ImGuiContext* context = ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  // Null names keep ImGui from writing its settings and log files into the working directory.
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  ImGui::GetStyle().FramePadding = ImVec2(10, 5);
  ImGui::GetStyle().ItemSpacing = ImVec2(8, 6);
  const std::string font = JapaneseUiFontPath();
  // With no Japanese font, or one that fails to load, ImGui's built-in font is used.
  if (font.empty() || !io.Fonts->AddFontFromFileTTF(font.c_str(), kFontSize, nullptr,
                                                    io.Fonts->GetGlyphRangesJapanese())) {
    io.Fonts->AddFontDefault();
  }
  io.Fonts->Build();
  ImGui_ImplSDL2_InitForSDLRenderer(window);
  LauncherResult result = LauncherResult::Closed;
  {
    // The inner block destroys the drawing helper before the ImGui context and the renderer it was
    // built on.
    ImGuiSdlRenderer draw(renderer);
    draw.UploadFontAtlas();
    Launcher launcher(request);
    bool open = true;
    int busyFrames = 0;
    while (open) {
      SDL_Event e;
      // One click sets busyFrames to 3 and draws a frame. Three waits of 16 ms without input then
      // count it down to 0, drawing a frame each, and after that the wait is 500 ms again.
      if (SDL_WaitEventTimeout(&e, busyFrames > 0 ? kBusyFrameMs : kIdleRedrawMs)) {
        busyFrames = kFramesAfterInput;
        // Takes everything already queued, so a burst of mouse moves costs one frame instead of
        // one each.
        do {
          ImGui_ImplSDL2_ProcessEvent(&e);
          if (e.type == SDL_QUIT ||
              (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE)) {
            open = false;
          } else if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) {
            launcher.Cancel();
          }
        } while (SDL_PollEvent(&e));
      } else if (busyFrames > 0) {
        --busyFrames;
      }
      ImGui_ImplSDL2_NewFrame();
      ImGui::NewFrame();
      if (launcher.Frame()) open = false;
      ImGui::Render();
      SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
      SDL_RenderClear(renderer);
      draw.Draw(ImGui::GetDrawData());
      SDL_RenderPresent(renderer);
    }
    if (!launcher.chosen().empty()) {
      chosen = launcher.chosen();
      result = LauncherResult::Chosen;
    }
  }
  // Taken down in reverse order: the ImGui back end needs its context, the renderer its window,
  // and all of them SDL.
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext(context);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return result;
}

}  // namespace

}  // namespace mavelt

// C linkage keeps the symbol's name plain and the attribute exports it. Both pointers are
// dereferenced at once, so neither may be null.
extern "C" __attribute__((visibility("default"))) mavelt::LauncherResult mavelt_run_launcher(
    const mavelt::LauncherRequest& request, std::string* chosen, std::string* error) {
  return mavelt::Run(request, *chosen, *error);
}
