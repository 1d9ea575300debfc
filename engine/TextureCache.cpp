/*
 * Loads pictures by file name and keeps one shared texture for each key. A request goes from the
 * cache, through the file lookup and the backend's decoding, to the upload that stores the
 * texture. Names that failed are remembered as well, so a bad picture costs one lookup and one log
 * line until the cache is emptied. The maps have no lock: preload's worker threads only decode,
 * and the calling thread does every lookup and insertion.
 */
#include "engine/TextureCache.h"

#include <thread>

#include "engine/Backend.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache instance;
    return instance;
}

Texture* TextureCache::addImage(const std::string& file) {
    auto it = textures_.find(file);
    if (it != textures_.end()) return it->second.get();
    if (reportedMissing_.count(file)) return nullptr;

    // A missing picture is reported even without graphics, so headless runs catch it too.
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty()) {
        reportedMissing_[file] = true;
        log("TextureCache: cannot find the picture %s", file.c_str());
        return nullptr;
    }
    GraphicsBackend* graphics = backend().graphics;
    // Not recorded as missing: the file exists, so a later call with graphics can still load it.
    if (!graphics) return nullptr;
    Image image;
    const bool decoded = graphics->loadTextureOnDemand(path, image);
    return upload(file, path, decoded, image);
}

void TextureCache::preload(const std::vector<std::string>& files) {
    GraphicsBackend* graphics = backend().graphics;
    struct Job {
        std::string file, path;
        Image image;
        bool decoded = false;
    };
    std::vector<Job> jobs;
    for (const std::string& file : files) {
        if (textures_.count(file) || reportedMissing_.count(file)) continue;
        bool queued = false;
        // A name listed twice is not in either map yet, so only the queue itself can reveal the
        // repeat.
        for (const Job& j : jobs) queued = queued || j.file == file;
        if (queued) continue;
        Job job;
        job.file = file;
        job.path = FileUtils::getInstance().fullPathForFilename(file);
        if (job.path.empty() || !graphics) {
            addImage(file);  // reports it
            continue;
        }
        jobs.push_back(std::move(job));
    }
    // Decoding is most of a picture's load (where the backend reads pixels at once); the
    // uploads stay on this thread.
    std::vector<std::thread> workers;
    // Workers hold references into jobs, so the vector must be complete before the first one
    // starts and must not grow until all are joined. The calling thread takes job 0: four pictures
    // start three workers. The backend must accept these calls at the same time.
    for (size_t i = 1; i < jobs.size(); ++i) {
        workers.emplace_back([graphics, &job = jobs[i]] {
            job.decoded = graphics->loadTextureOnDemand(job.path, job.image);
        });
    }
    if (!jobs.empty()) jobs[0].decoded = graphics->loadTextureOnDemand(jobs[0].path, jobs[0].image);
    for (std::thread& w : workers) w.join();
    for (const Job& job : jobs) upload(job.file, job.path, job.decoded, job.image);
}

Texture* TextureCache::upload(const std::string& file, const std::string& path, bool decoded,
                              const Image& image) {
    if (!decoded) {
        reportedMissing_[file] = true;
        log("TextureCache: cannot decode the picture %s", path.c_str());
        return nullptr;
    }
    Texture* texture = Texture::createFromImage(image, file);
    if (!texture) {
        reportedMissing_[file] = true;
        log("TextureCache: cannot upload the picture %s", path.c_str());
        return nullptr;
    }
    textures_[file] = RefPtr<Texture>(texture);
    return texture;
}

// A key already cached returns its old texture and ignores the new image. A failed upload is not
// remembered, so the next call tries again.
Texture* TextureCache::addImage(const std::string& key, const Image& image) {
    auto it = textures_.find(key);
    if (it != textures_.end()) return it->second.get();
    Texture* texture = Texture::createFromImage(image, key);
    if (texture) textures_[key] = RefPtr<Texture>(texture);
    return texture;
}

Texture* TextureCache::getTextureForKey(const std::string& file) const {
    auto it = textures_.find(file);
    return it == textures_.end() ? nullptr : it->second.get();
}

std::vector<std::string> TextureCache::missingFiles() const {
    std::vector<std::string> out;
    for (const auto& [file, missing] : reportedMissing_)
        if (missing) out.push_back(file);
    return out;
}

// Forgetting the failures too lets a picture that was missing be looked up, and reported, afresh.
void TextureCache::removeAll() {
    textures_.clear();
    reportedMissing_.clear();
}

}  // namespace engine
