// The desktop host's widget kit: dialogs on top of the running scene, drawn with the game's
// art (the generated "host_*.png" pictures) and font, or plain boxes of the same colours in a
// build without that art.
//
// A full-screen menu item under a dialog's buttons swallows every touch, and a keyboard
// listener ahead of the game's takes every key while the dialog is up: Escape presses the
// cancelling button of the topmost dialog, Enter and Space its default one. A button runs its
// action at the next frame, from the scheduler, never inside the touch or key that pressed it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {
class Label;
class Node;
}  // namespace engine

namespace host {

struct Button {
    std::string label;
    std::function<void()> onPress;  // null: the button only closes the dialog
};

// One row of a dialog's table.
struct TableRow {
    std::string rank, name, score;
    bool player;  // highlighted
};

// What a dialog shows and which of its buttons the keys press: Enter and Space the default
// one, Escape the cancelling one (-1: the key does nothing, but still does not reach the
// game). `text` fills the band under the title; with `caption` it is a big number (a
// countdown) and the caption a line under it; `rows` replace the text with a table; `draw`
// replaces all three with what it draws itself.
struct PanelContent {
    std::string title;
    std::string text;
    std::string caption;
    std::vector<TableRow> rows;
    std::vector<Button> buttons;
    int defaultButton = -1;
    int cancelButton = -1;
    // A bigger card than the standard one (0: the standard size), and what it draws on the
    // dialog's root node around the screen point `centre`, over the card.
    float width = 0, height = 0;
    std::function<void(engine::Node* root, engine::Vec2 centre)> draw;
};

class PanelNode;

class Panel {
  public:
    // Shows a dialog on the running scene. A button (or its key) closes the dialog, then runs
    // its action at the next frame. Null without a running scene. The dialog's node owns it:
    // the returned pointer is for watching (as a weak one) or changing the text.
    static std::shared_ptr<Panel> show(PanelContent content);

    void setText(const std::string& string);
    // Presses button `i` as a touch would (nothing once the dialog is closing).
    void press(int i);
    // Lets the keys through to what is below at once and takes the dialog off the scene at
    // the next frame.
    void close();
    bool isClosed() const { return closed_; }

  private:
    Panel() = default;
    void build(const std::shared_ptr<Panel>& self, PanelContent content);
    void listenToKeys(const std::shared_ptr<Panel>& self, int defaultButton, int cancelButton);
    void addTable(const std::vector<TableRow>& rows, engine::Vec2 centre);

    PanelNode* root_ = nullptr;      // owns this panel
    engine::Label* text_ = nullptr;  // owned by root_
    std::vector<std::function<void()>> actions_;
    engine::RefPtr<engine::EventListenerKeyboard> keys_;
    bool closed_ = false;
};

// Whether a dialog of the host is up on the running scene (one closing no longer counts).
bool dialogShown();

// A message with one OK button.
void alert(const std::string& title, const std::string& message);
// A card that "plays" for `seconds` with a countdown; `onEnd` runs when it runs out, and
// `onClose` when the player closes it first (its button or Escape). Without a scene to show
// it on, `onEnd` runs when the time is up.
void play(const std::string& title, const std::string& caption, float seconds,
          std::function<void()> onEnd, std::function<void()> onClose);

}  // namespace host
