/*
 * Turns JSON definitions into clips in two stages. Open parses the files and passes each entry
 * through the readers below; entries that pass become jobs, the others become messages in the
 * problem list. LoadNext then renders one job per call into the clip map, from which Get hands out
 * shared pointers. The readers hand a single error string down through nested Fields objects, and
 * any text in it means failure to every holder, so it has to be empty when an entry begins. Jobs
 * are walked by index and not removed, because progress is measured against their number.
 */
#include "platform/audio/AudioLibrary.h"

#include "platform/audio/AudioClip.h"
#include "platform/json/Json.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

namespace Platform {

namespace {

// Bounds that catch typos (a duration in milliseconds, a frequency in kHz) without limiting
// any sound worth making.
constexpr float kMaximumClipSeconds = 30;
constexpr double kMaximumLoopSeconds = 60;
constexpr float kMaximumFrequency = 44100;
constexpr std::size_t kMaximumLayers = 16;

// Wording for the "found ..." half of a message. The switch has no default, so a compiler with
// enum warnings on can point out a kind added later; the return after it covers a value that
// matches no case.
std::string KindName(const JsonValue& value) {
    switch (value.Kind()) {
    case JsonKind::Null:
        return "null";
    case JsonKind::Bool:
        return "a bool";
    case JsonKind::Integer:
    case JsonKind::Number:
        return "a number";
    case JsonKind::String:
        return "a string";
    case JsonKind::Array:
        return "an array";
    case JsonKind::Object:
        return "an object";
    }
    return "a value";
}

std::string Number(double value) {
    return Format("{0}", value);
}

/// Reads the fields of one JSON object into a definition, keeping the first problem as
/// "path.field: what is wrong". Missing fields keep their defaults; unknown ones are problems,
/// so a misspelt field never goes unnoticed.
class Fields {
public:
    // Keeps references to both the JSON value and the error string, so both must outlive this
    // object. If the string already holds text, the object starts out failed and its readers do
    // nothing.
    Fields(const JsonValue& json, std::string path, std::string& error)
        : object(json), where(std::move(path)), problem(error) {
        if (!object.IsObject()) {
            Fail(where, "expected an object, found " + KindName(object));
        }
    }

    // Looks at the shared string and not at a flag of its own, so a problem raised by a nested
    // reader on the same string also stops this one.
    bool ok() const { return problem.empty(); }
    // With `where` as "sounds.jump" the key "duration" gives "sounds.jump.duration"; with an empty
    // `where` it gives the bare key, without a leading dot.
    std::string Path(std::string_view key) const {
        return where.empty() ? std::string(key) : where + "." + std::string(key);
    }
    // Null means either an absent member or an earlier problem. That lets callers chain reads
    // without a check after each one, and it keeps a value that is not an object from being
    // searched. Code that must tell the two cases apart asks ok() as well.
    const JsonValue* Find(std::string_view key) const { return ok() ? object.Find(key) : nullptr; }
    void Fail(const std::string& path, const std::string& message) {
        if (problem.empty()) {
            problem = path + ": " + message;
        }
    }

    // Called before the fields are read, so that a misspelt required field is named as such:
    // "durration" is reported as unknown, where a later call would first complain that "duration"
    // is missing.
    void Only(std::initializer_list<std::string_view> known) {
        if (!ok()) {
            return;
        }
        for (const JsonMember& member : object.Members()) {
            if (std::find(known.begin(), known.end(), member.key) == known.end()) {
                Fail(Path(member.key), "unknown field");
                return;
            }
        }
    }

    // Writes `out` after every check has passed; on a missing or bad field the caller's default
    // stays in place.
    void Real(std::string_view key, float& out, float min, float max) {
        const JsonValue* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!value->IsNumber()) {
            Fail(Path(key), "expected a number, found " + KindName(*value));
            return;
        }
        const double number = value->AsDouble();
        // Written as a negation so that NaN, for which both comparisons are false, is rejected.
        // Testing for `number < min || number > max` would let it through.
        if (!(number >= min && number <= max)) {
            Fail(Path(key), Number(number) + " is outside " + Number(min) + ".." + Number(max));
            return;
        }
        out = static_cast<float>(number);
    }

    void Integer(std::string_view key, int& out, int min, int max) {
        const JsonValue* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!value->IsInteger()) {
            Fail(Path(key), "expected a whole number, found " + KindName(*value));
            return;
        }
        const std::int64_t number = value->AsInt();
        // The range is tested on the 64-bit value, before it is narrowed. 4294967297 would become
        // 1 as a 32-bit int and slip through a 1..2 check made after the cast.
        if (number < min || number > max) {
            Fail(Path(key),
                 Number(static_cast<double>(number)) + " is outside " + Number(min) + ".." + Number(max));
            return;
        }
        out = static_cast<int>(number);
    }

    // Separate from Integer because an int cannot hold the upper half of the range: a seed of
    // 3000000000 is valid here but does not fit a 32-bit int.
    void Seed(std::string_view key, std::uint32_t& out) {
        const JsonValue* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!value->IsInteger() || value->AsInt() < 0 ||
            value->AsInt() > std::numeric_limits<std::uint32_t>::max()) {
            Fail(Path(key), "expected a whole number 0..4294967295");
            return;
        }
        out = static_cast<std::uint32_t>(value->AsInt());
    }

    void Bool(std::string_view key, bool& out) {
        const JsonValue* value = Find(key);
        if (value == nullptr) {
            return;
        }
        if (!value->IsBool()) {
            Fail(Path(key), "expected true or false, found " + KindName(*value));
            return;
        }
        out = value->AsBool();
    }

    // Matches a string against the listed names, exactly and with case. The names are gathered
    // during the search so that a failure can list them; a value that is not a string matches none
    // and ends in the same message. "sin" for a wave gives "expected one of square, saw, triangle,
    // sine, noise".
    template <class Enum>
    void Choice(std::string_view key, Enum& out,
                std::initializer_list<std::pair<std::string_view, Enum>> choices) {
        const JsonValue* value = Find(key);
        if (value == nullptr) {
            return;
        }
        std::string names;
        for (const auto& [name, choice] : choices) {
            if (value->IsString() && *value->StringPtr() == name) {
                out = choice;
                return;
            }
            names += names.empty() ? "" : ", ";
            names += name;
        }
        Fail(Path(key), "expected one of " + names);
    }

    /// The member, which must be there and be an object with at least one member.
    const JsonValue* RequiredObject(std::string_view key) {
        const JsonValue* value = Find(key);
        // Find also gives null after an earlier problem, so this is tested first; past this point
        // null can only mean that the member is absent.
        if (!ok()) {
            return nullptr;
        }
        if (value == nullptr) {
            Fail(Path(key), "missing");
            return nullptr;
        }
        if (!value->IsObject() || value->Size() == 0) {
            Fail(Path(key), "expected an object with at least one member");
            return nullptr;
        }
        return value;
    }

private:
    const JsonValue& object;
    std::string where;
    std::string& problem;
};

// Reads every field without checking in between, because each read does nothing once one has
// failed, and asks ok() once at the end. The list given to Only has to match the reads below it: a
// field added to one but not the other is either rejected as unknown or accepted and ignored.
std::optional<SynthLayer> ReadLayer(const JsonValue& json, const std::string& path, std::string& error) {
    Fields fields(json, path, error);
    fields.Only({"wave",         "duty",        "frequency", "frequencyEnd", "slide",    "slideTime",
                 "vibratoDepth", "vibratoRate", "attack",    "decay",        "sustain",  "release",
                 "volume",       "cutoff",      "cutoffEnd", "resonance",    "highpass", "pan",
                 "seed",         "start",       "length"});
    SynthLayer layer;
    fields.Choice("wave", layer.wave,
                  {{"square", Waveform::Square},
                   {"saw", Waveform::Saw},
                   {"triangle", Waveform::Triangle},
                   {"sine", Waveform::Sine},
                   {"noise", Waveform::Noise}});
    fields.Real("duty", layer.duty, 0.01f, 0.99f);
    fields.Real("frequency", layer.frequency, 1, kMaximumFrequency);
    fields.Real("frequencyEnd", layer.frequencyEnd, 0, kMaximumFrequency);
    fields.Choice("slide", layer.slide,
                  {{"exponential", PitchSlide::Exponential}, {"linear", PitchSlide::Linear}});
    fields.Real("slideTime", layer.slideTime, 0, kMaximumClipSeconds);
    fields.Real("vibratoDepth", layer.vibratoDepth, 0, 24);
    fields.Real("vibratoRate", layer.vibratoRate, 0, 100);
    fields.Real("attack", layer.attack, 0, kMaximumClipSeconds);
    fields.Real("decay", layer.decay, 0, kMaximumClipSeconds);
    fields.Real("sustain", layer.sustain, 0, 1);
    fields.Real("release", layer.release, 0, kMaximumClipSeconds);
    fields.Real("volume", layer.volume, 0, 4);
    // The limit of 22050 is half of kAudioSampleRate, the highest frequency that samples at that
    // rate can represent.
    fields.Real("cutoff", layer.cutoff, 0, 22050);
    fields.Real("cutoffEnd", layer.cutoffEnd, 0, 22050);
    fields.Real("resonance", layer.resonance, 0.1f, 20);
    fields.Real("highpass", layer.highpass, 0, 22050);
    fields.Real("pan", layer.pan, -1, 1);
    fields.Seed("seed", layer.seed);
    fields.Real("start", layer.start, 0, kMaximumClipSeconds);
    fields.Real("length", layer.length, 0, kMaximumClipSeconds);
    if (!fields.ok()) {
        return std::nullopt;
    }
    return layer;
}

// Shared by sounds and instruments. `fields` must have been built on the same `path` and `error`,
// since the array is looked up through the first and each layer reports through the other two. An
// absent array fails just as an empty one does, and one bad layer rejects the whole list.
std::optional<std::vector<SynthLayer>> ReadLayers(Fields& fields, const std::string& path,
                                                  std::string& error) {
    const JsonValue* value = fields.Find("layers");
    if (!fields.ok()) {
        return std::nullopt;
    }
    if (value == nullptr || !value->IsArray() || value->Size() == 0 || value->Size() > kMaximumLayers) {
        fields.Fail(fields.Path("layers"),
                    "expected an array of 1.." + std::to_string(kMaximumLayers) + " layers");
        return std::nullopt;
    }
    std::vector<SynthLayer> layers;
    for (std::size_t i = 0; i < value->Size(); ++i) {
        // The index becomes part of the path, so a bad pan in the second layer is reported as
        // "sounds.jump.layers[1].pan".
        std::optional<SynthLayer> layer =
            ReadLayer((*value)[i], path + ".layers[" + std::to_string(i) + "]", error);
        if (!layer) {
            return std::nullopt;
        }
        layers.push_back(*layer);
    }
    return layers;
}

std::optional<SynthDefinition> ReadSound(const JsonValue& json, const std::string& path, std::string& error) {
    Fields fields(json, path, error);
    fields.Only({"duration", "channels", "peak", "loop", "layers"});
    SynthDefinition definition;
    // Real accepts a missing field without complaint and keeps the default, so a field that is
    // required has to be looked up first.
    if (fields.ok() && fields.Find("duration") == nullptr) {
        fields.Fail(fields.Path("duration"), "missing");
    }
    fields.Real("duration", definition.duration, 0.001f, kMaximumClipSeconds);
    fields.Integer("channels", definition.channels, 1, 2);
    fields.Real("peak", definition.peak, 0, 1);
    fields.Bool("loop", definition.loop);
    // ReadLayers also gives nothing when an earlier read failed. The test below therefore covers
    // duration, channels, peak and loop too, and has to stay even if the layers were to become
    // optional.
    std::optional<std::vector<SynthLayer>> layers = ReadLayers(fields, path, error);
    if (!layers) {
        return std::nullopt;
    }
    definition.layers = std::move(*layers);
    for (std::size_t i = 0; i < definition.layers.size(); ++i) {
        // This needs both the duration and the layers, so it waits until both are read. The
        // comparison includes equality: a layer starting at 0.5 s in a clip of 0.5 s would have no
        // time left to sound.
        if (definition.layers[i].start >= definition.duration) {
            fields.Fail(path + ".layers[" + std::to_string(i) + "].start", "starts after the clip ends");
            return std::nullopt;
        }
    }
    return definition;
}

// The name is the member's key in "instruments", not a field of the object; tracks refer to the
// instrument by it.
std::optional<SequencerInstrument> ReadInstrument(const JsonValue& json, const std::string& name,
                                                  const std::string& path, std::string& error) {
    Fields fields(json, path, error);
    fields.Only({"volume", "pan", "gate", "noteLength", "echo", "layers"});
    SequencerInstrument instrument;
    instrument.name = name;
    fields.Real("volume", instrument.volume, 0, 4);
    fields.Real("pan", instrument.pan, -1, 1);
    fields.Real("gate", instrument.gate, 0, 1);
    fields.Real("noteLength", instrument.noteLength, 0, kMaximumClipSeconds);
    fields.Real("echo", instrument.echo, 0, 1);
    std::optional<std::vector<SynthLayer>> layers = ReadLayers(fields, path, error);
    if (!layers) {
        return std::nullopt;
    }
    instrument.layers = std::move(*layers);
    return instrument;
}

/// A track is a string of space-separated tokens ("|" may mark bars) or an array of tokens.
std::optional<SequencerTrack> ReadTrack(const JsonValue& json, const std::string& instrument,
                                        const std::string& path, std::string& error) {
    std::vector<std::string> tokens;
    if (json.IsString()) {
        const std::string& text = *json.StringPtr();
        std::size_t at = 0;
        while (at < text.size()) {
            // At the last token find gives npos, which min turns into the text's size, so the
            // token runs to the end and the loop stops. In "C4  - |" the tokens are cut at 0..2,
            // 4..5 and 6..7; the second space gives an empty piece at 3, which the next test
            // drops.
            const std::size_t end = std::min(text.find(' ', at), text.size());
            if (end > at) {
                tokens.push_back(text.substr(at, end - at));
            }
            at = end + 1;
        }
    } else if (json.IsArray()) {
        for (const JsonValue& item : json) {
            // The "?" is the fallback for an item that does not read as a string. It keeps the
            // item's place in the list, where dropping it would shift every later step.
            tokens.push_back(item.AsString("?"));
        }
    } else {
        error = path + ": expected a string or an array of steps, found " + KindName(json);
        return std::nullopt;
    }
    SequencerTrack track;
    track.instrument = instrument;
    for (const std::string& token : tokens) {
        // Bars are skipped before parsing and take no time. They are not counted in messages
        // either: in "C4 | D4 zz" the bad token is reported as step 3.
        if (token == "|") {
            continue;
        }
        std::optional<SequencerStep> step = Sequencer::ParseStep(token);
        if (!step) {
            error =
                path + ": step " + std::to_string(track.steps.size() + 1) + " \"" + token +
                "\" is not a note (C4, A#3, Bb2, C3+E3+G3, x), a rest (-) or a hold (=), with an optional "
                ":volume 0..1";
            return std::nullopt;
        }
        track.steps.push_back(std::move(*step));
    }
    // Reached by an empty array, and by text made only of spaces and bars.
    if (track.steps.empty()) {
        error = path + ": no steps";
        return std::nullopt;
    }
    return track;
}

// Reads instruments, then patterns, then the order, because each part names entries of the one
// before it. Every name is checked against what has already been read, so the sequence of members
// in the JSON does not matter but the sequence of the blocks here does.
std::optional<SequencerSong> ReadSong(const JsonValue& json, const std::string& path, std::string& error) {
    Fields fields(json, path, error);
    fields.Only({"bpm", "stepsPerBeat", "peak", "echo", "instruments", "patterns", "order"});
    SequencerSong song;
    if (fields.ok() && fields.Find("bpm") == nullptr) {
        fields.Fail(fields.Path("bpm"), "missing");
    }
    fields.Real("bpm", song.bpm, 30, 300);
    fields.Integer("stepsPerBeat", song.stepsPerBeat, 1, 16);
    fields.Real("peak", song.peak, 0, 1);
    if (const JsonValue* echo = fields.Find("echo")) {
        // Built on the same error string, so a bad echo field also makes `fields` fail and is
        // caught by the ok() test further down.
        Fields echoFields(*echo, fields.Path("echo"), error);
        echoFields.Only({"steps", "feedback"});
        echoFields.Real("steps", song.echoSteps, 0, 64);
        echoFields.Real("feedback", song.echoFeedback, 0, 0.9f);
    } else {
        // Leaving "echo" out switches the feedback off, whatever default the song type has. An
        // earlier problem also leads here, but then the song is discarded anyway.
        song.echoFeedback = 0;
    }

    const JsonValue* instruments = fields.RequiredObject("instruments");
    const JsonValue* patterns = fields.RequiredObject("patterns");
    // One test for everything read so far. Both pointers are non-null beyond it, and the error
    // string is empty, which is why the code below may assign to `error` directly without losing
    // an earlier message.
    if (!fields.ok()) {
        return std::nullopt;
    }
    for (const JsonMember& member : instruments->Members()) {
        std::optional<SequencerInstrument> instrument =
            ReadInstrument(member.value, member.key, fields.Path("instruments") + "." + member.key, error);
        if (!instrument) {
            return std::nullopt;
        }
        song.instruments.push_back(std::move(*instrument));
    }
    for (const JsonMember& member : patterns->Members()) {
        const std::string patternPath = fields.Path("patterns") + "." + member.key;
        if (!member.value.IsObject() || member.value.Size() == 0) {
            error = patternPath + ": expected an object of tracks by instrument name";
            return std::nullopt;
        }
        SequencerPattern pattern;
        pattern.name = member.key;
        for (const JsonMember& track : member.value.Members()) {
            const std::string trackPath = patternPath + "." + track.key;
            const bool known = std::any_of(song.instruments.begin(), song.instruments.end(),
                                           [&](const SequencerInstrument& i) { return i.name == track.key; });
            if (!known) {
                error = trackPath + ": no instrument of that name";
                return std::nullopt;
            }
            std::optional<SequencerTrack> read = ReadTrack(track.value, track.key, trackPath, error);
            if (!read) {
                return std::nullopt;
            }
            pattern.tracks.push_back(std::move(*read));
        }
        song.patterns.push_back(std::move(pattern));
    }

    const JsonValue* order = fields.Find("order");
    const std::string orderPath = fields.Path("order");
    if (order == nullptr || !order->IsArray() || order->Size() == 0) {
        error = orderPath + ": expected an array of pattern names";
        return std::nullopt;
    }
    for (std::size_t i = 0; i < order->Size(); ++i) {
        const std::string name = (*order)[i].AsString();
        const bool known = std::any_of(song.patterns.begin(), song.patterns.end(),
                                       [&](const SequencerPattern& p) { return p.name == name; });
        if (!known) {
            error = orderPath + "[" + std::to_string(i) + "]: no pattern named \"" + name + "\"";
            return std::nullopt;
        }
        // The order holds names and not copies, so a pattern may appear in it as often as the song
        // repeats it.
        song.order.push_back(name);
    }
    // Tested last, on the finished song, because the helpers take the whole song to work out its
    // length.
    const double seconds = static_cast<double>(Sequencer::StepCount(song)) * Sequencer::StepSeconds(song);
    if (seconds > kMaximumLoopSeconds) {
        error = orderPath + ": the loop lasts " + Number(seconds) + " s, more than " +
                Number(kMaximumLoopSeconds);
        return std::nullopt;
    }
    return song;
}

} // namespace

// Empties the queue but keeps loaded clips, earlier problems and the names already reported
// missing. This happens before the folder is read, so a failed call leaves nothing queued.
bool AudioLibrary::Open(const std::filesystem::path& folder) {
    jobs.clear();
    nextJob = 0;
    std::error_code code;
    std::vector<std::filesystem::path> files;
    // The error_code forms put a failure in `code` instead of throwing. A failure ends the loop
    // just as the last entry does, and the test of `code` after it tells the two apart. Subfolders
    // are not entered.
    for (std::filesystem::directory_iterator it(folder, code), end; !code && it != end; it.increment(code)) {
        if (it->path().extension() == ".json" && it->is_regular_file(code)) {
            files.push_back(it->path());
        }
    }
    if (code) {
        problems.push_back(folder.string() + ": cannot read the folder (" + code.message() + ")");
        Log::Error("audio: {0}", problems.back());
        return false;
    }
    // Directory order is unspecified, so sorting makes the queue the same on each machine. It also
    // settles duplicates: if a.json and b.json both hold a valid "jump", the one in a.json is
    // taken.
    std::sort(files.begin(), files.end());

    // A queued clip is not in `clips` until it is rendered, so names waiting in this call are
    // tracked here. Sounds and music share the set because they share one clip map.
    std::set<std::string, std::less<>> queued;
    auto report = [this](const std::filesystem::path& file, const std::string& problem) {
        problems.push_back(file.string() + ": " + problem);
        Log::Error("audio: {0}", problems.back());
    };
    for (const std::filesystem::path& file : files) {
        std::string error;
        std::optional<JsonValue> root = LoadJsonFile(file, &error);
        if (!root) {
            // The loader's message is stored as it comes, without the file name that `report` puts
            // in front.
            problems.push_back(error);
            Log::Error("audio: {0}", error);
            continue;
        }
        if (!root->IsObject()) {
            report(file, "expected an object with \"sounds\" and/or \"music\"");
            continue;
        }
        for (const JsonMember& section : root->Members()) {
            const bool sounds = section.key == "sounds";
            if (!sounds && section.key != "music") {
                report(file, section.key + ": unknown field (expected \"sounds\" or \"music\")");
                continue;
            }
            if (!section.value.IsObject()) {
                report(file, section.key + ": expected an object of clips by name");
                continue;
            }
            for (const JsonMember& entry : section.value.Members()) {
                const std::string path = section.key + "." + entry.key;
                // A loaded clip is never replaced by a later Open; its name is reported as a
                // duplicate and the old clip stays.
                if (clips.contains(entry.key) || queued.contains(entry.key)) {
                    report(file, path + ": a clip of this name is already defined");
                    continue;
                }
                // Required for each entry: text left from a bad one would make the Fields of the
                // next start out failed, and every later entry would be rejected with the same
                // message.
                error.clear();
                if (sounds) {
                    if (std::optional<SynthDefinition> sound = ReadSound(entry.value, path, error)) {
                        jobs.push_back({entry.key, std::move(*sound)});
                        // Noted only once the definition has passed, so a bad entry does not block
                        // a later valid one of the same name.
                        queued.insert(entry.key);
                        continue;
                    }
                } else if (std::optional<SequencerSong> song = ReadSong(entry.value, path, error)) {
                    jobs.push_back({entry.key, std::move(*song)});
                    queued.insert(entry.key);
                    continue;
                }
                report(file, error);
            }
        }
    }
    // Bad definitions do not change this result; they show only in `problems`.
    return true;
}

float AudioLibrary::LoadNext() {
    if (nextJob < jobs.size()) {
        // The index moves on before the rendering, so the progress returned below already counts
        // this clip: with 4 jobs the second call gives 0.5. Calls after the last job do nothing
        // and give 1.
        Job& job = jobs[nextJob++];
        std::shared_ptr<const AudioClip> clip;
        if (const SynthDefinition* sound = std::get_if<SynthDefinition>(&job.definition)) {
            clip = std::make_shared<const AudioClip>(job.name, Synth::Render(*sound), sound->channels);
        } else {
            // ReadSong takes no channel count, so the rendered song is always treated as
            // interleaved stereo.
            clip = std::make_shared<const AudioClip>(
                job.name, Sequencer::Render(std::get<SequencerSong>(job.definition)), 2);
        }
        clips[job.name] = std::move(clip);
        // The definition is not needed again; songs hold many notes.
        job.definition = SynthDefinition{};
    }
    return progress();
}

float AudioLibrary::progress() const {
    // An empty queue counts as finished, which also avoids 0/0: a loading screen waiting for 1
    // would never see it in the resulting NaN.
    return jobs.empty() ? 1.0f : static_cast<float>(nextJob) / static_cast<float>(jobs.size());
}

bool AudioLibrary::LoadAll(const std::filesystem::path& folder) {
    // `problems` grows over the library's whole life, so the result compares its size before and
    // after; problems from earlier calls do not make this one fail.
    const std::size_t problemsBefore = problems.size();
    if (!Open(folder)) {
        return false;
    }
    while (!isDone()) {
        LoadNext();
    }
    return problems.size() == problemsBefore;
}

// A clip still waiting in the queue counts as missing until LoadNext has rendered it. Its name is
// then remembered as reported, but later calls find the clip first.
std::shared_ptr<const AudioClip> AudioLibrary::Get(std::string_view name) const {
    if (auto found = clips.find(name); found != clips.end()) {
        return found->second;
    }
    if (!reportedMissing.contains(name)) {
        reportedMissing.emplace(name);
        Log::Warning("audio: no clip named \"{0}\"", name);
    }
    return nullptr;
}

// Asks without logging, for callers that expect a clip may be absent; queued clips are not
// counted.
bool AudioLibrary::Contains(std::string_view name) const {
    return clips.find(name) != clips.end();
}

// Lists loaded clips in the map's order, sorted by name.
std::vector<std::string> AudioLibrary::ClipNames() const {
    std::vector<std::string> names;
    names.reserve(clips.size());
    for (const auto& [name, clip] : clips) {
        names.push_back(name);
    }
    return names;
}

} // namespace Platform
