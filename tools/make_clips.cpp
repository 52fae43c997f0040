// Writes the game's sounds, synthesised from nothing but arithmetic, as WAV files into a
// folder: `make_clips FOLDER`. Each file is named for the clip name the scenes give it. The
// same build always writes the same samples (the noise comes from a fixed seed).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <numbers>
#include <vector>

#include "audio/wav_file.h"

namespace carpark {
namespace {

constexpr int kRate = 44100;
constexpr double kTau = 2.0 * std::numbers::pi;

using Samples = std::vector<float>;

Samples silence(double seconds) {
    return Samples(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f);
}

double t(std::size_t i) {
    return static_cast<double>(i) / kRate;
}

// Noise from -1 to 1, the same every build.
class Noise {
public:
    float next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_) / 2147483648.0f - 1.0f;
    }

private:
    uint32_t state_ = 0x2545F491u;
};

double noteHz(int semitonesFromA4) {
    return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A tone of `harmonics` overtones falling off as 1/k^fall, from `start` for `seconds`, under an
// envelope that rises in `attack` seconds and decays with `decay` seconds' time constant, and
// has faded out by its end (so loops stay seamless).
struct Voice {
    double hz;
    int harmonics = 4;
    double fall = 1.5;
    double attack = 0.01;
    double decay = 0.4;
    float level = 0.3f;
};

void addNote(Samples& out, double start, double seconds, const Voice& v) {
    const auto from = static_cast<std::size_t>(start * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < count && from + i < out.size(); ++i) {
        const double x = t(i);
        const double rise = std::min(1.0, x / v.attack);
        const double fade = std::min(1.0, (seconds - x) / 0.02);
        double sum = 0.0;
        for (int k = 1; k <= v.harmonics; ++k)
            sum += std::sin(kTau * v.hz * k * x) / std::pow(k, v.fall);
        out[from + i] += static_cast<float>(v.level * rise * fade * std::exp(-x / v.decay) * sum);
    }
}

void normalise(Samples& s, float peak) {
    float most = 0.0f;
    for (float x : s) most = std::max(most, std::abs(x));
    if (most > 0.0f)
        for (float& x : s) x *= peak / most;
}

// The car's engine at a steady idle, one second long so that it loops without a seam: every
// part repeats a whole number of times a second. Its player raises the pitch with the speed.
Samples engineLoop() {
    Samples s = silence(1.0);
    Noise noise;
    Samples rumble(s.size());
    float low = 0.0f;
    for (int pass = 0; pass < 2; ++pass)  // twice round, so the filtered noise wraps smoothly
        for (float& r : rumble) r = low += 0.05f * (noise.next() - low);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = t(i);
        const double firing = 0.7 + 0.3 * std::sin(kTau * 25.0 * x);
        double tone = 0.0;
        const double parts[][2] = {{50, 1.0}, {100, 0.6}, {150, 0.35}, {200, 0.25}, {300, 0.12}};
        for (const auto& [hz, level] : parts) tone += level * std::sin(kTau * hz * x + hz / 70.0);
        s[i] = static_cast<float>(firing * tone) + 0.8f * rumble[i];
    }
    normalise(s, 0.8f);
    return s;
}

// A short, dry tick for the interface's buttons.
Samples buttonClick() {
    Samples s = silence(0.08);
    Noise noise;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = t(i);
        const double body = std::sin(kTau * 1800.0 * x) + 0.4 * std::sin(kTau * 3600.0 * x);
        const double tick = x < 0.002 ? noise.next() : 0.0;
        s[i] = static_cast<float>(std::exp(-x / 0.012) * (body + tick));
    }
    normalise(s, 0.7f);
    return s;
}

// A rising fanfare: the notes of a major chord one after another, then together.
Samples victory() {
    Samples s = silence(2.5);
    const int notes[] = {3, 7, 10, 15};  // C5 E5 G5 C6
    for (int n = 0; n < 4; ++n)
        addNote(s, 0.15 * n, 0.3, {noteHz(notes[n]), 6, 1.2, 0.005, 0.25, 0.35f});
    for (int n : notes) addNote(s, 0.6, 1.9, {noteHz(n), 6, 1.2, 0.01, 0.7, 0.25f});
    normalise(s, 0.85f);
    return s;
}

// Three falling notes and a last, long one that wavers down: the level is lost.
Samples fail() {
    Samples s = silence(2.0);
    const int notes[] = {-2, -3, -4};  // G4 F#4 F4
    for (int n = 0; n < 3; ++n)
        addNote(s, 0.35 * n, 0.33, {noteHz(notes[n]), 5, 1.0, 0.01, 0.3, 0.35f});
    const auto from = static_cast<std::size_t>(1.05 * kRate);
    double phase = 0.0;
    for (std::size_t i = from; i < s.size(); ++i) {
        const double x = t(i - from);
        const double hz = noteHz(-5) * (1.0 - 0.06 * x) * (1.0 + 0.015 * std::sin(kTau * 6 * x));
        phase += kTau * hz / kRate;
        const double fade = std::min(1.0, (0.95 - x) / 0.1);
        s[i] += static_cast<float>(
            0.35 * std::max(fade, 0.0) *
            (std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.25 * std::sin(3 * phase)));
    }
    normalise(s, 0.85f);
    return s;
}

// Three rockets: a rising whistle each, then a bang and falling crackle.
Samples fireWorks() {
    Samples s = silence(3.0);
    Noise noise;
    for (int rocket = 0; rocket < 3; ++rocket) {
        const double start = 0.9 * rocket;
        const auto from = static_cast<std::size_t>(start * kRate);
        double phase = 0.0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(0.3 * kRate); ++i) {
            phase += kTau * (900.0 + 3000.0 * t(i)) / kRate;
            s[from + i] += static_cast<float>(0.15 * std::sin(phase));
        }
        float low = 0.0f;
        const auto bang = from + static_cast<std::size_t>(0.3 * kRate);
        for (std::size_t i = 0; bang + i < s.size() && t(i) < 1.2; ++i) {
            const double x = t(i);
            low += 0.2f * (noise.next() - low);
            const float crackle = noise.next() > 0.995f ? 0.6f * noise.next() : 0.0f;
            s[bang + i] +=
                static_cast<float>(std::exp(-x / 0.15) * low * 2.0 + std::exp(-x / 0.5) * crackle);
        }
    }
    normalise(s, 0.85f);
    return s;
}

// A parking sensor's beep: a short, pure tone with soft edges, so that quick repeats stay clean.
Samples sensorBeep() {
    Samples s = silence(0.08);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = t(i);
        const double edge = std::min({1.0, x / 0.005, (0.08 - x) / 0.01});
        s[i] = static_cast<float>(
            edge * (std::sin(kTau * 1760.0 * x) + 0.15 * std::sin(kTau * 3520.0 * x)));
    }
    normalise(s, 0.6f);
    return s;
}

// A hit: a low thump under a burst of crunching noise that dies away.
Samples crash() {
    Samples s = silence(0.7);
    Noise noise;
    float low = 0.0f;
    double phase = 0.0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = t(i);
        phase += kTau * (90.0 - 50.0 * std::min(x / 0.3, 1.0)) / kRate;
        low += 0.3f * (noise.next() - low);
        const double thump = std::exp(-x / 0.09) * std::sin(phase);
        const double crunch = std::exp(-x / 0.12) * low + std::exp(-x / 0.03) * 0.4 * noise.next();
        const double fade = std::min(1.0, (0.7 - x) / 0.05);
        s[i] = static_cast<float>(fade * (thump + 1.2 * crunch));
    }
    normalise(s, 0.8f);
    return s;
}

// A checkpoint passed: two bell notes a fifth apart.
Samples chime() {
    Samples s = silence(0.9);
    addNote(s, 0.0, 0.5, {noteHz(14), 3, 0.8, 0.003, 0.2, 0.4f});    // B5
    addNote(s, 0.12, 0.78, {noteHz(21), 3, 0.8, 0.003, 0.3, 0.4f});  // F#6
    normalise(s, 0.7f);
    return s;
}

// Tyres skidding, one second that loops: a wavering whine over hiss. The whine's wobble and
// pitch repeat a whole number of times a second, so the loop has no seam.
Samples tyreSqueal() {
    Samples s = silence(1.0);
    Noise noise;
    float band = 0.0f, low = 0.0f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const double x = t(i);
        const double whine = std::sin(kTau * 900.0 * x + 3.0 * std::sin(kTau * 7.0 * x));
        low += 0.25f * (noise.next() - low);
        band = low - band * 0.5f;
        s[i] =
            static_cast<float>(0.6 * whine * (0.8 + 0.2 * std::sin(kTau * 3.0 * x)) + 0.4 * band);
    }
    normalise(s, 0.6f);
    return s;
}

struct Chord {
    int root;          // semitones from A4
    int third, fifth;  // above the root
};

// A loop of `chords`, a bar each, `beats` a bar at `bpm`: a bass on every beat, the chord's notes
// picked out in eighths above it, and a tick on the off-beats when `ticks`.
Samples musicLoop(const std::vector<Chord>& chords, int beats, double bpm, bool ticks) {
    const double beat = 60.0 / bpm;
    Samples s = silence(beat * beats * static_cast<double>(chords.size()));
    Noise noise;
    for (std::size_t bar = 0; bar < chords.size(); ++bar) {
        const Chord& c = chords[bar];
        const double barStart = beat * beats * static_cast<double>(bar);
        const int arpeggio[] = {c.root, c.root + c.third, c.root + c.fifth, c.root + 12};
        for (int b = 0; b < beats; ++b) {
            const double at = barStart + beat * b;
            addNote(s, at, beat * 0.95, {noteHz(c.root - 24), 3, 1.0, 0.01, 0.3, 0.5f});
            for (int half = 0; half < 2; ++half)
                addNote(s, at + beat * 0.5 * half, beat * 0.48,
                        {noteHz(arpeggio[(2 * b + half) % 4]), 4, 1.6, 0.005, 0.15, 0.2f});
            if (!ticks) continue;
            const auto tick = static_cast<std::size_t>((at + beat * 0.5) * kRate);
            for (std::size_t i = 0; i < 2000 && tick + i < s.size(); ++i)
                s[tick + i] += static_cast<float>(0.08 * std::exp(-t(i) / 0.01) * noise.next());
        }
        for (int n : {c.root, c.root + c.third, c.root + c.fifth})
            addNote(s, barStart, beat * beats * 0.98, {noteHz(n - 12), 2, 2.0, 0.2, 3.0, 0.08f});
    }
    normalise(s, 0.6f);
    return s;
}

struct Clip {
    const char* name;
    std::function<Samples()> make;
};

const Clip kClips[] = {
    {"EngineLoop", engineLoop},
    {"ButtonClick", buttonClick},
    {"button_click", buttonClick},
    {"Victory", victory},
    {"Fail", fail},
    {"FireWorks", fireWorks},
    {"SensorBeep", sensorBeep},
    {"Crash", crash},
    {"Chime", chime},
    {"TyreSqueal", tyreSqueal},
    // Lively in the game: C G Am F twice at 120 beats a minute.
    {"GameMusic",
     [] {
         const std::vector<Chord> bars = {{3, 4, 7}, {-2, 4, 7}, {0, 3, 7}, {-4, 4, 7}};
         std::vector<Chord> twice = bars;
         twice.insert(twice.end(), bars.begin(), bars.end());
         return musicLoop(twice, 4, 120.0, true);
     }},
    // Calmer in the menu: Am F C G at 80.
    {"menu_music",
     [] {
         return musicLoop({{0, 3, 7}, {-4, 4, 7}, {3, 4, 7}, {-2, 4, 7}}, 4, 80.0, false);
     }},
};

}  // namespace
}  // namespace carpark

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_clips FOLDER\n";
        return 2;
    }
    try {
        const std::filesystem::path folder = argv[1];
        std::filesystem::create_directories(folder);
        for (const auto& clip : carpark::kClips)
            carpark::writeWav(folder / (std::string(clip.name) + ".wav"),
                              {carpark::kRate, clip.make()});
    } catch (const std::exception& e) {
        std::cerr << "make_clips: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
