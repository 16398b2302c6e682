/*
 * Turns a file name into mono samples by adding simple waveforms together. A substring of the name
 * picks a recipe; the recipe makes a Track of fixed length, mixes Notes into its buffer with add,
 * may run echo over the mix, and ends with finish, which normalises and converts to float. The
 * order matters: echo repeats just what was added before it, and finish scales by the loudest
 * sample of the whole mix. Noise generators are seeded with constants, the card number or a hash
 * of the name, so a name gives the same sound on every run.
 */
#include "tools/assetgen/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace assetgen {

namespace {

enum class Wave { SINE, SQUARE, SAW, TRIANGLE, NOISE };

constexpr double TAU = 6.283185307179586;

// Equal temperament around note 69 at 440 Hz: twelve steps double the frequency, so note 81 gives
// 880 and note 57 gives 220.
double midiHz(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// FNV-1a over the bytes of the name, relying on the wrap-around that C++ defines for unsigned
// multiplication. The cast keeps a byte above 127 from being sign-extended where char is signed,
// which would give other hashes on other platforms. An empty name returns the start value. The
// hash seeds the music and picks the fallback chime's pitch, so changing it changes those sounds.
std::uint32_t hashOf(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (char ch : s) {
        h = (h ^ static_cast<unsigned char>(ch)) * 16777619u;
    }
    return h;
}

// A deterministic noise source.
class Noise {
public:
    // A state of 0 would stay 0 through every shift and xor below, so the lowest bit is forced on.
    // As a result an even seed and the odd one after it, such as 2 and 3, give the same stream.
    explicit Noise(std::uint32_t seed) : s_(seed | 1u) {}
    // One xorshift step, then the 32-bit state is mapped to just above -1 up to 1. Each call
    // advances the state, so the value depends on how many were drawn before.
    double next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return (s_ / 4294967295.0) * 2.0 - 1.0;
    }

private:
    std::uint32_t s_;
};

// Filled by position in the recipes below, so the order of the fields is part of how they are
// used; a new field belongs at the end, with a default. The audible time is length plus release:
// length is the span until the fade begins, not the whole sound.
struct Note {
    double start;   // seconds
    double length;  // seconds
    double freq;    // Hz at the start
    double freqEnd; // Hz at the end (a glide); 0: same as freq
    Wave wave;
    double amp;
    double attack = 0.005;
    double release = 0.05;
    double decay = 0;   // exponential decay rate per second (0: sustain)
    double vibrato = 0; // depth in semitones
    double lowpass = 0; // one-pole cutoff in Hz (0: none)
};

class Track {
public:
    // The buffer starts silent, with one sample more than the truncated product, so even a zero
    // length leaves a buffer that can be indexed. Tracks made without a seed all start from the
    // same noise stream.
    explicit Track(double seconds, std::uint32_t seed = 1, bool loop = false)
        : buf_(static_cast<std::size_t>(seconds * SoundBank::RATE) + 1, 0.0), noise_(seed), loop_(loop) {}

    // Mixes one note into the buffer, on top of what is there. The start must not be negative and
    // freq must be above zero, even for noise, because the glide divides by it. Noise notes draw
    // from the track's single generator, so reordering them changes their samples.
    void add(const Note& n) {
        const int rate = SoundBank::RATE;
        const std::size_t begin = static_cast<std::size_t>(n.start * rate);
        const std::size_t count = static_cast<std::size_t>((n.length + n.release) * rate);
        double phase = 0, lp = 0;
        // Smoothing factor of a one-pole low-pass: a cutoff of 1200 Hz gives about 0.157, so the
        // output moves 15.7% of the way to the input on each sample. Lower cutoffs give smaller
        // factors and a duller sound.
        const double lpA = n.lowpass > 0 ? 1.0 - std::exp(-TAU * n.lowpass / rate) : 1.0;
        const double f1 = n.freqEnd > 0 ? n.freqEnd : n.freq;
        for (std::size_t i = 0; i < count; ++i) {
            const double t = static_cast<double>(i) / rate;
            // Glide progress, reaching 1 at the end of length and staying there, so the release
            // keeps the final pitch. The next line glides by ratio, not by difference: halfway
            // from 220 to 880 Hz is 440, which sounds even to the ear.
            const double k = std::min(1.0, t / std::max(1e-4, n.length));
            double f = n.freq * std::pow(f1 / n.freq, k);
            if (n.vibrato > 0) {
                f *= std::pow(2.0, n.vibrato * std::sin(TAU * 5.5 * t) / 12.0);
            }
            // The phase is summed from sample to sample, in cycles, instead of being computed as
            // frequency times time. With a glide or vibrato the latter would make the waveform
            // jump whenever the frequency changed. The floor keeps it in 0..1, as the saw and
            // triangle formulas need.
            phase += f / rate;
            phase -= std::floor(phase);
            double v = 0;
            switch (n.wave) {
            case Wave::SINE:
                v = std::sin(TAU * phase);
                break;
            case Wave::SQUARE:
                // tanh flattens a sine into a square with rounded edges, which has fewer harsh
                // high harmonics than a hard switch; 0.8 tames its loudness.
                v = std::tanh(4.0 * std::sin(TAU * phase)) * 0.8;
                break;
            case Wave::SAW:
                v = 2.0 * phase - 1.0;
                break;
            case Wave::TRIANGLE:
                v = 1.0 - 4.0 * std::abs(phase - 0.5);
                break;
            case Wave::NOISE:
                v = noise_.next();
                break;
            }
            // The filter remembers its last output, so it has to run on every sample in order.
            lp += (v - lp) * lpA;
            v = n.lowpass > 0 ? lp : v;
            // The envelope is a product of up to three parts: a linear attack, an exponential
            // decay counted from the start of the note, and a linear fade once length has passed.
            // With decay 6, the level after half a second is about 5% before any fade.
            double env = std::min(1.0, t / n.attack);
            if (n.decay > 0) {
                env *= std::exp(-n.decay * t);
            }
            if (t > n.length) {
                env *= std::max(0.0, 1.0 - (t - n.length) / std::max(1e-4, n.release));
            }
            std::size_t at = begin + i;
            // In a plain track every later sample of this note would lie past the end too, so the
            // rest is dropped.
            if (at >= buf_.size()) {
                if (!loop_) {
                    break;
                }
                at %= buf_.size(); // music wraps its tail to the start, so the loop is seamless
            }
            buf_[at] += v * env * n.amp;
        }
    }

    // Simple echo for space.
    void echo(double delay, double feedback) {
        // Works forward in place, so a sample already holding an echo is echoed again: feedback
        // 0.3 gives repeats at 0.3, 0.09, 0.027 and so on. Repeats stop at the end of the buffer
        // and do not wrap, even in a looping track, and a delay longer than the track changes
        // nothing.
        const std::size_t d = static_cast<std::size_t>(delay * SoundBank::RATE);
        for (std::size_t i = d; i < buf_.size(); ++i) {
            buf_[i] += buf_[i - d] * feedback;
        }
    }

    // Scales the mix so its loudest sample reaches peak, then bends it softly through tanh. The
    // bend lifts quieter parts, so the real maximum is higher than peak: 0.85 comes out near 0.92.
    // A peak of 1 gives exactly 1, so values up to 1 stay within the range of Pcm.
    Pcm finish(double peak = 0.85) const {
        // A tiny floor instead of zero, so a silent track is not divided by zero and stays silent.
        double m = 1e-9;
        for (double v : buf_) {
            m = std::max(m, std::abs(v));
        }
        Pcm pcm;
        pcm.sampleRate = SoundBank::RATE;
        pcm.samples.resize(buf_.size());
        const double g = peak / m;
        for (std::size_t i = 0; i < buf_.size(); ++i) {
            pcm.samples[i] = static_cast<float>(std::tanh(buf_[i] * g * 1.1) / std::tanh(1.1));
        }
        return pcm;
    }

private:
    std::vector<double> buf_;
    Noise noise_;
    bool loop_;
};

// --- Effect building blocks ---

void chime(Track& t, double at, double note, double amp, double len = 0.5) {
    // A bell from three partials: the note, its octave and the fifth above that. The note proper
    // lasts 20 ms and len goes into release, so nearly the whole sound is fade. Higher partials
    // get a shorter release and a faster decay, as in a struck bell.
    t.add({at, 0.02, midiHz(note), 0, Wave::SINE, amp, 0.002, len, 6.0});
    t.add({at, 0.02, midiHz(note + 12), 0, Wave::SINE, amp * 0.35, 0.002, len * 0.7, 9.0});
    t.add({at, 0.02, midiHz(note + 19), 0, Wave::TRIANGLE, amp * 0.12, 0.002, len * 0.5, 12.0});
}

void arpeggio(Track& t, double at, const std::vector<double>& notes, double step, double amp, double len = 0.5) {
    // The last note starts at (count - 1) * step and rings for len + 0.02 more. Four notes at step
    // 0.06 with len 0.45 end at 0.65 s, so the play sound fits its 0.7 s track.
    for (std::size_t i = 0; i < notes.size(); ++i) {
        chime(t, at + i * step, notes[i], amp, len);
    }
}

void whoosh(Track& t, double at, double len, double from, double to, double amp) {
    // Filtered noise that swells and fades for 40% of len each, so it is heard for 1.4 * len. The
    // cutoff is the mean of from and to: 2000 and 9000 give 5500 Hz.
    t.add({at, len, from, to, Wave::NOISE, amp, len * 0.4, len * 0.4, 0, 0, (from + to) / 2});
}

void fanfare(Track& t, double at, double root, double scale) {
    // Seven notes of a major chord, each doubled an octave lower by a saw. Six take one beat and
    // the last is held for four with vibrato, so it lasts ten beats plus the release: 1.48 s at
    // scale 1. The caller's track must have room for that and for an echo.
    const double beat = 0.14 * scale;
    const double seq[] = {0, 4, 7, 12, 7, 12, 16};
    for (int i = 0; i < 7; ++i) {
        const double len = i == 6 ? beat * 4 : beat * 0.9;
        t.add(
            {at + i * beat, len, midiHz(root + seq[i]), 0, Wave::SQUARE, 0.22, 0.005, 0.08, 0, i == 6 ? 0.3 : 0, 3000});
        t.add({at + i * beat, len, midiHz(root + seq[i] - 12), 0, Wave::SAW, 0.12, 0.005, 0.08, 0, 0, 1500});
    }
}

// The keys are searched anywhere in the name and the first hit wins, so a new key that is part of
// another must be tested after it. Each branch picks a track length that leaves room for tails and
// echoes, and a lower peak where the sound should be quieter.
Pcm namedEffect(const std::string& name) {
    auto is = [&](const char* s) { return name.find(s) != std::string::npos; };
    if (is("NSE-S421-033 1")) { // ordinary tap
        Track t(0.14);
        t.add({0, 0.04, midiHz(84), midiHz(91), Wave::SINE, 0.8, 0.001, 0.06, 20});
        t.add({0, 0.006, 3000, 0, Wave::NOISE, 0.2, 0.0005, 0.01, 0, 0, 5000});
        return t.finish(0.7);
    }
    if (is("NSE-S391-042")) { // close, cancel
        Track t(0.2);
        t.add({0, 0.1, midiHz(79), midiHz(67), Wave::TRIANGLE, 0.7, 0.002, 0.06, 10});
        return t.finish(0.65);
    }
    if (is("NSE-S391-043")) { // open help
        Track t(0.35);
        chime(t, 0, 79, 0.6, 0.25);
        chime(t, 0.08, 86, 0.6, 0.3);
        return t.finish(0.7);
    }
    if (is("NSE-S421-122")) { // play
        Track t(0.7);
        arpeggio(t, 0, {72, 76, 79, 84}, 0.06, 0.5, 0.45);
        return t.finish();
    }
    if (is("NSE-S421-039")) { // achievement notice
        Track t(1.0);
        chime(t, 0, 88, 0.6, 0.7);
        chime(t, 0.16, 84, 0.6, 0.8);
        return t.finish(0.75);
    }
    if (is("NSE-S421-054")) { // rarity N
        Track t(0.6);
        chime(t, 0, 76, 0.6, 0.4);
        return t.finish(0.7);
    }
    if (is("NSE-S421-055")) { // rarity R
        Track t(0.8);
        arpeggio(t, 0, {76, 83}, 0.09, 0.55, 0.5);
        return t.finish(0.75);
    }
    if (is("NSE-S441-125")) { // rarity SR
        Track t(1.1);
        arpeggio(t, 0, {72, 76, 79, 84}, 0.07, 0.5, 0.7);
        return t.finish();
    }
    if (is("NSC-SC-9637")) { // rarity HR
        Track t(1.4);
        arpeggio(t, 0, {72, 76, 79, 84, 88}, 0.06, 0.5, 0.8);
        whoosh(t, 0, 0.6, 2000, 9000, 0.15);
        return t.finish();
    }
    if (is("S171-70")) { // rarity MR
        Track t(1.7);
        whoosh(t, 0, 0.4, 500, 6000, 0.25);
        arpeggio(t, 0.25, {74, 78, 81, 86, 90, 93}, 0.06, 0.45, 0.9);
        return t.finish();
    }
    if (is("NSC-SC-9652")) { // rarity UR
        Track t(2.0);
        whoosh(t, 0, 0.5, 300, 8000, 0.3);
        fanfare(t, 0.35, 67, 0.8);
        // A bright shimmer over the fanfare. It would run to 2.15 s, past the track's 2.0 s, but
        // its decay has brought it below 1% by then, so the cut is not heard.
        t.add({0.35, 1.2, 6000, 0, Wave::NOISE, 0.12, 0.002, 0.6, 3.0, 0, 9000});
        return t.finish();
    }
    if (is("NSE-S471-077")) { // rarity SEC
        Track t(2.8);
        whoosh(t, 0, 0.7, 200, 10000, 0.35);
        fanfare(t, 0.5, 70, 0.9);
        for (int i = 0; i < 14; ++i) {
            // Steps of 5 modulo 17 scatter the chimes without repeating a pitch: 84, 89, 94, 99,
            // 87 and so on.
            chime(t, 0.5 + i * 0.07, 84 + (i * 5) % 17, 0.22, 0.6);
        }
        t.echo(0.18, 0.3);
        return t.finish();
    }
    if (is("SE-SE1-470")) { // skill 1: slash
        Track t(0.6);
        whoosh(t, 0, 0.25, 9000, 1500, 0.7);
        t.add({0.18, 0.05, midiHz(96), midiHz(84), Wave::SAW, 0.3, 0.001, 0.2, 12, 0, 6000});
        return t.finish();
    }
    if (is("MN-S062-0101")) { // skill 2: shield
        Track t(1.0);
        t.add({0, 0.7, midiHz(43), 0, Wave::SAW, 0.4, 0.02, 0.3, 2.5, 0, 400});
        chime(t, 0.05, 79, 0.5, 0.8);
        chime(t, 0.05, 86, 0.3, 0.8);
        return t.finish();
    }
    if (is("NSE-S302-38")) { // skill 3: luck
        Track t(1.0);
        arpeggio(t, 0, {84, 88, 91, 96, 100}, 0.05, 0.4, 0.5);
        t.echo(0.12, 0.35);
        return t.finish();
    }
    if (is("NSE-S172-77")) { // skill 4: lightning
        Track t(0.9);
        t.add({0, 0.5, 4000, 0, Wave::NOISE, 0.9, 0.0005, 0.3, 7.0, 0, 7000});
        t.add({0, 0.3, midiHz(100), midiHz(60), Wave::SQUARE, 0.35, 0.001, 0.1, 4});
        return t.finish();
    }
    if (is("S302-24")) { // skill 5: heart
        Track t(1.1);
        for (double n : {72.0, 76.0, 79.0}) {
            t.add({0, 0.5, midiHz(n), midiHz(n + 12), Wave::TRIANGLE, 0.3, 0.05, 0.4, 0, 0.2});
        }
        return t.finish();
    }
    if (is("NSC-SC-9636")) { // card chosen
        Track t(0.3);
        whoosh(t, 0, 0.1, 3000, 7000, 0.5);
        t.add({0.08, 0.04, midiHz(76), 0, Wave::SINE, 0.6, 0.001, 0.1, 15});
        return t.finish(0.7);
    }
    if (is("NSE-S211-82")) { // won
        Track t(2.0);
        fanfare(t, 0, 72, 1.0);
        t.echo(0.2, 0.25);
        return t.finish();
    }
    if (is("NSE-S371-086")) { // lost
        Track t(1.6);
        const double seq[] = {67, 66, 65, 60};
        for (int i = 0; i < 4; ++i) {
            // Falling notes in quarter-second steps; the fourth is the lowest and is held longer,
            // with vibrato.
            t.add({i * 0.25, i == 3 ? 0.7 : 0.22, midiHz(seq[i]), 0, Wave::TRIANGLE, 0.45, 0.01, 0.2, 0,
                   i == 3 ? 0.4 : 0});
        }
        return t.finish(0.75);
    }
    if (is("NSE-S302-25")) { // rate up
        Track t(0.5);
        t.add({0, 0.3, midiHz(72), midiHz(96), Wave::SQUARE, 0.35, 0.005, 0.1, 0, 0, 4000});
        return t.finish(0.7);
    }
    if (is("NSE-S302-28")) { // rate down
        Track t(0.5);
        t.add({0, 0.3, midiHz(84), midiHz(60), Wave::SQUARE, 0.35, 0.005, 0.1, 0, 0, 3000});
        return t.finish(0.7);
    }
    if (is("NSE-S391-142") || is("NSE-S461-074")) { // chance of revive, revive
        Track t(1.6);
        for (int i = 0; i < 10; ++i) {
            chime(t, i * 0.06, 79 + (i * 7) % 19, 0.3, 0.7);
        }
        for (double n : {60.0, 64.0, 67.0, 72.0}) {
            t.add({0.2, 0.9, midiHz(n), 0, Wave::SAW, 0.12, 0.15, 0.4, 0, 0.1, 1800});
        }
        t.echo(0.15, 0.3);
        return t.finish();
    }
    if (is("NSE-S411-179")) { // pay
        Track t(0.5);
        chime(t, 0, 96, 0.5, 0.2);
        chime(t, 0.08, 100, 0.5, 0.3);
        return t.finish(0.7);
    }
    if (is("NSE-S421-098")) { // reward
        Track t(1.2);
        for (int i = 0; i < 8; ++i) {
            chime(t, i * 0.05, 91 + (i % 3) * 4, 0.35, 0.3);
        }
        return t.finish();
    }
    if (is("NSE-S441-054")) { // a card joins the deck
        Track t(1.2);
        whoosh(t, 0, 0.5, 400, 5000, 0.35);
        arpeggio(t, 0.35, {79, 84, 88}, 0.08, 0.5, 0.6);
        return t.finish();
    }
    if (is("NSE-S441-067 1")) { // album card opened
        Track t(0.4);
        whoosh(t, 0, 0.2, 1500, 4000, 0.5);
        t.add({0.12, 0.04, midiHz(81), 0, Wave::SINE, 0.4, 0.001, 0.15, 10});
        return t.finish(0.7);
    }
    if (is("S282-69")) { // footer tap
        Track t(0.12);
        t.add({0, 0.03, midiHz(72), midiHz(79), Wave::TRIANGLE, 0.7, 0.001, 0.05, 25});
        return t.finish(0.65);
    }
    if (is("SE-SE1-525")) { // continue declined
        Track t(0.4);
        t.add({0, 0.2, midiHz(48), midiHz(36), Wave::SINE, 0.8, 0.002, 0.15, 6});
        return t.finish(0.75);
    }
    if (is("SUB-MIX1-649")) { // new record
        Track t(2.4);
        fanfare(t, 0, 74, 1.1);
        for (int i = 0; i < 12; ++i) {
            // 5 and 12 share no factor, so the twelve chimes hit every semitone from 88 to 99
            // once, in leaps.
            chime(t, 1.0 + i * 0.06, 88 + (i * 5) % 12, 0.2, 0.5);
        }
        t.echo(0.2, 0.3);
        return t.finish();
    }
    // Anything else: a short chime at a pitch from the name.
    Track t(0.5);
    // The hash modulo 17 gives notes 72 to 88. Equal names always match in pitch; different names
    // may happen to.
    chime(t, 0, 72 + hashOf(name) % 17, 0.6, 0.35);
    return t.finish(0.7);
}

// --- Music ---

struct Style {
    double bpm;
    int root;                     // MIDI note of the key
    std::vector<int> scale;       // semitone steps of the mode
    std::vector<int> progression; // scale degrees of the chords, one per bar
    Wave lead;
    double drive; // 0 calm .. 1 driving
};

Pcm composedMusic(const std::string& name, const Style& st) {
    const double beat = 60.0 / st.bpm;
    const int bars = 16;
    const double length = bars * 4 * beat;
    Track t(length, hashOf(name), true);
    // A generator separate from the track's, so the melody does not depend on how much noise the
    // drums draw.
    Noise pick(hashOf(name) ^ 0x5bd1e995u);
    // Turns a scale degree into a MIDI note, with division rounded down so negative degrees work;
    // the lead can reach -1. In a seven-step scale degree 9 is the third step an octave up, and -1
    // is the seventh step an octave down.
    auto degree = [&](int d) {
        const int n = static_cast<int>(st.scale.size());
        const int oct = d >= 0 ? d / n : -((-d + n - 1) / n);
        return st.root + 12 * oct + st.scale[((d % n) + n) % n];
    };
    std::vector<int> motif(8);
    for (int& m : motif) {
        // Gives degrees 0 to 6, and 7 just when the generator returns exactly 1.
        m = static_cast<int>((pick.next() + 1.0) * 3.5);
    }
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = st.progression[bar % st.progression.size()];
        const double t0 = bar * 4 * beat;
        // Pad: the triad, soft saw through a low-pass.
        for (int k = 0; k < 3; ++k) {
            // Every second degree from the chord's root forms the triad: chord 4 in C major gives
            // G, B and D. The release overlaps the next bar, and in the last bar it wraps into the
            // first.
            t.add({t0, 4 * beat, midiHz(degree(chord + 2 * k)), 0, Wave::SAW, 0.06, 0.3 * beat, 0.4 * beat, 0, 0.08,
                   1200});
        }
        // Bass: root on every beat (off-beat octave when driving).
        for (int b = 0; b < 4; ++b) {
            const int n = degree(chord) - 24;
            t.add({t0 + b * beat, beat * 0.8, midiHz(n), 0, Wave::TRIANGLE, 0.35, 0.005, 0.05});
            if (st.drive > 0.5) {
                t.add({t0 + (b + 0.5) * beat, beat * 0.35, midiHz(n + 12), 0, Wave::TRIANGLE, 0.2, 0.005, 0.04});
            }
        }
        // Lead: the motif over the chord, varied every other bar; a rest in the last bar of each phrase.
        if (bar % 4 != 3) {
            for (int i = 0; i < 8; ++i) {
                // Leaves a gap that moves from bar to bar: bar 0 skips note 4, bar 1 skips note 3,
                // bar 2 skips notes 2 and 7.
                if ((i + bar) % 5 == 4) {
                    continue;
                }
                // The shift of -1, 0 or 1 applies in the third bar of each four-bar phrase, since
                // the fourth takes the other branch and holds one long note on the chord's fifth.
                const int d = chord + motif[i] + ((bar / 2) % 2 ? (i % 3) - 1 : 0);
                t.add({t0 + i * beat / 2, beat * 0.45, midiHz(degree(d) + 12), 0, st.lead, 0.12, 0.01, 0.08, 0, 0.15,
                       3500});
            }
        } else {
            t.add({t0, beat * 2.5, midiHz(degree(chord + 4) + 12), 0, st.lead, 0.12, 0.02, 0.3, 0, 0.3, 3000});
        }
        // Drums: kick, snare, hats.
        for (int b = 0; b < 4; ++b) {
            const double at = t0 + b * beat;
            if (b % 2 == 0 || st.drive > 0.7) {
                // The fast drop from 150 to 45 Hz gives the kick its thump. It falls on beats one
                // and three, or on all four above drive 0.7.
                t.add({at, 0.12, 150, 45, Wave::SINE, 0.5 * (0.6 + 0.4 * st.drive), 0.001, 0.05, 12});
            }
            if (b % 2 == 1) {
                t.add({at, 0.1, 1800, 0, Wave::NOISE, 0.22 * (0.5 + st.drive), 0.001, 0.06, 18, 0, 4000});
            }
            for (int h = 0; h < (st.drive > 0.5 ? 2 : 1); ++h) {
                t.add({at + h * beat / 2, 0.02, 8000, 0, Wave::NOISE, 0.06, 0.0005, 0.02, 40, 0, 10000});
            }
        }
    }
    return t.finish(0.8);
}

// The first key found in the name sets the style; other names share the last one and differ by
// their hashed melody.
Pcm namedMusic(const std::string& name) {
    const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
    const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
    const std::vector<int> harmonic = {0, 2, 3, 5, 7, 8, 11};
    const std::vector<int> dorian = {0, 2, 3, 5, 7, 9, 10};
    const std::vector<int> lydian = {0, 2, 4, 6, 7, 9, 11};
    if (name.find("NSR-480-13") != std::string::npos) { // home, album, matching: bright and relaxed
        return composedMusic(name, {100, 60, major, {0, 4, 5, 3}, Wave::TRIANGLE, 0.3});
    }
    if (name.find("NSR-480-14") != std::string::npos) { // tower battle: driving
        return composedMusic(name, {140, 57, minor, {0, 5, 3, 4}, Wave::SQUARE, 0.8});
    }
    if (name.find("boss_inst") != std::string::npos) { // boss floor: heavy and tense
        return composedMusic(name, {150, 52, harmonic, {0, 0, 5, 4}, Wave::SAW, 1.0});
    }
    if (name.find("kyr_boss") != std::string::npos) { // friend battle
        return composedMusic(name, {132, 55, dorian, {0, 3, 6, 4}, Wave::SQUARE, 0.75});
    }
    // A card's own theme.
    return composedMusic(name, {118, 62, lydian, {0, 1, 4, 5}, Wave::TRIANGLE, 0.5});
}

// --- Voices ---

// A short sung syllable: a buzzing source shaped by two vowel resonances.
void syllable(Track& t, double at, double len, double f0, double f1, double formant1, double formant2, double amp) {
    // The saw carries the pitch and is dulled at the second resonance; a sine near the first
    // resonance colours the vowel, and another an octave above the pitch adds brightness.
    t.add({at, len, f0, f1, Wave::SAW, amp, 0.02, 0.06, 0, 0.15, formant2});
    t.add({at, len, formant1, formant1 * 1.05, Wave::SINE, amp * 0.35, 0.02, 0.06});
    t.add({at, len, f0 * 2, f1 * 2, Wave::SINE, amp * 0.4, 0.02, 0.06});
}

Pcm namedVoice(const std::string& name) {
    // These stay at 1 where the name has no readable number. "kyr12_voice3" gives card 12 and type
    // 3.
    int card = 1, type = 1;
    const std::size_t k = name.find("kyr");
    if (k != std::string::npos) {
        std::sscanf(name.c_str() + k, "kyr%d_voice%d", &card, &type);
    }
    Noise d(static_cast<std::uint32_t>(card * 7919 + 13));
    // One draw seeded by the card alone, so the appear, win and lose calls of a card share a
    // voice.
    const double base = 180 + (d.next() + 1) * 130; // 180..440 Hz: from deep to bright voices
    const double vowels[][2] = {{800, 1200}, {350, 2300}, {450, 900}, {400, 2000}, {600, 1000}};
    Track t(1.4, static_cast<std::uint32_t>(card));
    if (type == 1) { // appear: a bright call rising at the end
        syllable(t, 0, 0.16, base, base * 1.1, vowels[0][0], vowels[0][1], 0.5);
        syllable(t, 0.2, 0.3, base * 1.1, base * 1.5, vowels[1][0], vowels[1][1], 0.5);
    } else if (type == 2) { // win: three happy syllables, the last one held
        syllable(t, 0, 0.12, base * 1.2, base * 1.25, vowels[0][0], vowels[0][1], 0.5);
        syllable(t, 0.15, 0.12, base * 1.3, base * 1.35, vowels[4][0], vowels[4][1], 0.5);
        syllable(t, 0.3, 0.45, base * 1.5, base * 1.7, vowels[0][0], vowels[0][1], 0.55);
    } else { // lose: a sinking sigh
        syllable(t, 0, 0.6, base * 1.1, base * 0.7, vowels[2][0], vowels[2][1], 0.45);
        t.add({0.5, 0.4, 2500, 0, Wave::NOISE, 0.08, 0.05, 0.3, 3, 0, 3000});
    }
    return t.finish(0.75);
}

} // namespace

Pcm SoundBank::effect(const std::string& file) {
    return namedEffect(file);
}
Pcm SoundBank::music(const std::string& file) {
    return namedMusic(file);
}
Pcm SoundBank::voice(const std::string& file) {
    return namedVoice(file);
}

} // namespace assetgen
