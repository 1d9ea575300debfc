// Named sprite frames loaded from plist sprite sheets, formats 0 to 3 (rotated and trimmed
// frames included). Without a graphics backend the frames still exist, with geometry only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/SpriteFrame.h"

namespace engine {

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();
    // Adds the frames of a sheet; `textureFile` overrides the texture the sheet names.
    // Returns false (and logs the file and the fault) when the sheet is missing or malformed.
    // A frame with a number that is not finite, a negative rectangle, or a rectangle outside
    // its texture is skipped with a log line naming it; the other frames load.
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile = "");
    // The frame, or null after one log line naming it.
    SpriteFrame* getSpriteFrameByName(const std::string& name);
    bool hasFrame(const std::string& name) const { return frames_.count(name) != 0; }
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // The frames asked for since the last removeAll that no sheet has added, sorted by name.
    std::vector<std::string> missingFrames() const;
    void removeAll();
    const std::map<std::string, RefPtr<SpriteFrame>>& frames() const { return frames_; }

  private:
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, bool> reportedMissing_;
};

}  // namespace engine
