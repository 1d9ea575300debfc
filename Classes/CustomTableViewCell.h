// A row of the achievements list. It has no state of its own: the background (tag 123), the
// name (tag 124) and the icon (tag 125) are its children, found again by tag when the row is
// reused for another achievement.
#pragma once

#include "engine/TableView.h"

class CustomTableViewCell : public engine::TableViewCell {
  public:
    static CustomTableViewCell* create() { return engine::create<CustomTableViewCell>(); }
};
