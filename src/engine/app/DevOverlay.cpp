/*
 * Gathers text labels during a frame and draws them with Dear ImGui in one go. Code without access
 * to the app queues through DevOverlayLabels::Add, which finds the overlay as a service. Draw
 * turns the queue into the last frame's list whether or not ImGui is running, so labels can be
 * read back without a window; drawing itself needs a successful Attach first.
 */
#include "engine/app/DevOverlay.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/core/Service.h"
#include "engine/render/Window.h"

namespace engine {

// attached_ is set after both backends have started, so there is nothing to shut down otherwise.
// The backends go before the context they are bound to, and the window's GL context must still
// exist here; App declares its overlay after the window, so the overlay is destroyed first.
DevOverlay::~DevOverlay() {
    if (!attached_) return;
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
}

bool DevOverlay::Attach(Window& window) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
    if (!ImGui_ImplSDL2_InitForOpenGL(window.handle(), window.glContext()) ||
        !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Debug::LogWarning(
            "developer overlay: Dear ImGui did not start; overlay labels are not drawn");
        ImGui::DestroyContext();
        return false;
    }
    attached_ = true;
    return true;
}

void DevOverlay::AddLabel(float x, float y, float width, float height, std::string_view text,
                          Color color, float fontSize) {
    // The text is copied, so the caller's view need not outlive the call.
    queued_.push_back({x, y, width, height, std::string(text), color, fontSize});
}

void DevOverlay::Draw(int drawableWidth, int drawableHeight) {
    // Done before the early return, so the queue is emptied every frame even with nothing attached
    // and cannot pile up. Swapping also lets the two vectors reuse their storage.
    drawn_.swap(queued_);
    queued_.clear();
    if (!attached_ || drawn_.empty()) return;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    // The SDL backend's new-frame call sets the display size itself, so this has to come after it
    // and before ImGui::NewFrame. Label positions are then in drawable pixels.
    ImGui::GetIO().DisplaySize =
        ImVec2(static_cast<float>(drawableWidth), static_cast<float>(drawableHeight));
    ImGui::NewFrame();
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground |
                                   ImGuiWindowFlags_NoInputs | ImGuiWindowFlags_NoSavedSettings |
                                   ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    int index = 0;
    for (const Label& label : drawn_) {
        char name[32];
        // ImGui tells windows apart by name, and a repeated name would append to the earlier
        // window. The index gives each label its own: ##overlay0, ##overlay1 and so on.
        std::snprintf(name, sizeof name, "##overlay%d", index++);
        ImGui::SetNextWindowPos(ImVec2(label.x, label.y));
        ImGui::SetNextWindowSize(ImVec2(label.width, label.height));
        ImGui::Begin(name, nullptr, flags);
        ImGui::SetWindowFontScale(label.fontSize / ImGui::GetFontSize() *
                                  ImGui::GetIO().FontGlobalScale);
        // Passing the text through "%s" keeps a percent sign in a label from being read as a
        // format.
        ImGui::TextColored(ImVec4(label.color.r, label.color.g, label.color.b, label.color.a), "%s",
                           label.text.c_str());
        ImGui::End();
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace engine

namespace DevOverlayLabels {
void Add(float x, float y, float width, float height, std::string_view text, engine::Color color,
         float fontSize) {
    // Looked up on each call, so no pointer to an overlay is held from one app to the next.
    if (engine::DevOverlay* overlay = engine::Service<engine::DevOverlay>::Get())
        overlay->AddLabel(x, y, width, height, text, color, fontSize);
}
}  // namespace DevOverlayLabels
