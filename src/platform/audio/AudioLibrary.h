#pragma once

#include "platform/audio/Sequencer.h"
#include "platform/audio/Synth.h"
#include "platform/scene/Engine.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Platform {

class AudioClip;

/// Every clip of the game, synthesised from the definitions in a folder (assets/audio/*.json,
/// whose format its README describes) and handed out by name.
///
/// `Open` reads and checks every file at once (cheap); the synthesis, which is real start-up
/// work, happens one clip per `LoadNext`, so a loading screen can spread it over frames and show
/// the progress. A bad definition is reported with its file and field (in `errors()` and the
/// log) and skipped; the other clips load. Main thread.
class AudioLibrary : public EngineService {
public:
    AudioLibrary() = default;
    explicit AudioLibrary(Engine&) {}

    /// Queues the clips of every *.json file in `folder`, in file name order, in place of any
    /// still queued; clips already loaded stay. False when the folder cannot be read.
    bool Open(const std::filesystem::path& folder);
    /// Synthesises the next queued clip. Gives the progress over everything queued by the last
    /// `Open`, 0..1; 1 once nothing is left.
    float LoadNext();
    float progress() const;
    bool isDone() const { return nextJob >= jobs.size(); }
    std::size_t pendingCount() const { return jobs.size() - nextJob; }
    /// `Open`, then `LoadNext` until done. False when the folder cannot be read or any
    /// definition was bad.
    bool LoadAll(const std::filesystem::path& folder);

    /// nullptr (and one log line per name) when there is no such clip.
    std::shared_ptr<const AudioClip> Get(std::string_view name) const;
    bool Contains(std::string_view name) const;
    std::vector<std::string> ClipNames() const;
    /// Every problem found since construction, each naming its file and field.
    const std::vector<std::string>& errors() const { return problems; }

private:
    struct Job {
        std::string name;
        std::variant<SynthDefinition, SequencerSong> definition;
    };

    std::vector<Job> jobs;
    std::size_t nextJob = 0;
    std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
    std::vector<std::string> problems;
    mutable std::set<std::string, std::less<>> reportedMissing;
};

} // namespace Platform
