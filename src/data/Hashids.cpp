// Hashids encoder and decoder.
#include "src/data/Hashids.h"

#include "src/app/StringSplit.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace hashidsxx {
namespace {
// Turns lists of unsigned 64-bit numbers into short texts and back, using character sets ordered
// by a salt. The constructor splits the given characters once into three disjoint sets: digits,
// separators and guards. Encoding and decoding both start from the stored digit alphabet and
// reshuffle a local copy before each number, so their shuffles must stay identical in key and
// order. Decoding therefore needs an object built from the same salt and alphabet. Hexadecimal
// text takes the same path, cut into groups that become numbers.
constexpr const char* DEFAULT_SEPARATORS = "cfhistuCFHISTU";
constexpr double SEPARATOR_DIV = 3.5;
constexpr size_t GUARD_DIV = 12;
constexpr size_t MIN_ALPHABET_LENGTH = 16;
// Twelve digits take 48 bits and the leading "1" one more, so a group fits in 64 bits.
constexpr size_t HEX_GROUP = 12;

// The consistent shuffle, salt characters read as signed bytes. The index is reduced to 0 … i even when
// salt bytes above 127 make the running sum negative.
std::string shuffle(std::string chars, const std::string& saltText) {
    // An empty salt keeps the order as it is; going on would also take a remainder by zero below.
    if (saltText.empty() || chars.size() < 2)
        return chars;
    long long p = 0;
    size_t v = 0;
    // v cycles through the salt while p sums the characters used. With "abc" and salt "a" (97): i
    // = 2 gives j = 194 % 2 = 0 and "cba", then i = 1 gives j = 0 and "bca".
    for (size_t i = chars.size() - 1; i > 0; --i, ++v) {
        v %= saltText.size();
        long long integer = static_cast<signed char>(saltText[v]);
        p += integer;
        long long j = (integer + static_cast<long long>(v) + p) % static_cast<long long>(i);
        // The C++ remainder takes the sign of the sum; adding i brings a negative one back into
        // range.
        if (j < 0)
            j += static_cast<long long>(i);
        std::swap(chars[i], chars[static_cast<size_t>(j)]);
    }
    return chars;
}

// Positional notation in base alphabet.size(), highest digit first: 6 with "abcd" gives "bc" (1 *
// 4 + 2). The do loop makes zero one character rather than none.
std::string hash(uint64_t number, const std::string& alphabet) {
    std::string out;
    do {
        out.insert(out.begin(), alphabet[number % alphabet.size()]);
        number /= alphabet.size();
    } while (number > 0);
    return out;
}

// Characters that are not in the alphabet add the wrapped value of a failed search; the result of
// such text is unspecified but defined.
uint64_t unhash(const std::string& text, const std::string& alphabet) {
    uint64_t number = 0;
    for (char c : text) {
        uint64_t position = static_cast<uint64_t>(alphabet.find(c));
        // Reverses hash: "bc" with "abcd" gives 1 * 4 + 2 = 6. An empty piece never gets here and
        // counts as 0.
        number = number * alphabet.size() + position;
    }
    return number;
}

unsigned code(char c) {
    return static_cast<unsigned char>(c);
}

// The text cut at every character of the set (empty pieces kept).
std::vector<std::string> splitAtAny(const std::string& text, const std::string& set) {
    if (set.empty())
        return {text};
    // Every character of the set becomes its first one, and the text is split there; a trailing cut (and the
    // empty text) gives a last empty piece.
    std::string unified = text;
    for (char& c : unified)
        if (set.find(c) != std::string::npos)
            c = set[0];
    std::vector<std::string> pieces = split(unified, set[0]);
    if (unified.empty() || unified.back() == set[0])
        pieces.emplace_back();
    return pieces;
}
} // namespace

Hashids::Hashids(const std::string& saltText, unsigned minimumLength, const std::string& alphabetText)
    : salt(saltText), minLength(minimumLength) {
    const std::string defaults = DEFAULT_SEPARATORS;
    // Repeated characters are dropped and first appearances set the order. The default 62
    // characters split into 14 separators and 48 others, a ratio of about 3.43, so no characters
    // move below.
    for (char c : alphabetText) {
        if (defaults.find(c) != std::string::npos) {
            if (separators.find(c) == std::string::npos)
                separators += c;
        } else if (alphabet.find(c) == std::string::npos) {
            alphabet += c;
        }
    }
    if (alphabet.size() + separators.size() < MIN_ALPHABET_LENGTH)
        throw std::runtime_error("Alphabet must contain at least 16 unique characters");

    separators = shuffle(separators, salt);
    // Too few separators are topped up from the front of the still unshuffled alphabet. Sixteen
    // characters without a separator give wanted = ceil(16 / 3.5) = 5, leaving 11 in the alphabet.
    if (separators.empty() || static_cast<double>(alphabet.size()) / separators.size() > SEPARATOR_DIV) {
        size_t wanted = std::max<size_t>(2, static_cast<size_t>(std::ceil(alphabet.size() / SEPARATOR_DIV)));
        if (wanted > separators.size()) {
            size_t diff = std::min(wanted - separators.size(), alphabet.size());
            separators += alphabet.substr(0, diff);
            alphabet.erase(0, diff);
        }
    }
    alphabet = shuffle(alphabet, salt);
    // One guard per twelve characters, rounded up: 48 give 4 guards and leave 44 digits.
    size_t guardCount = (alphabet.size() + GUARD_DIV - 1) / GUARD_DIV;
    // With two digits left, taking a guard from them would leave a single digit, and base 1 cannot
    // write numbers; a separator is given up instead.
    if (alphabet.size() < 3) {
        guards = separators.substr(0, guardCount);
        separators.erase(0, std::min(guardCount, separators.size()));
    } else {
        guards = alphabet.substr(0, guardCount);
        alphabet.erase(0, guardCount);
    }
}

std::string Hashids::encodeNumbers(const std::vector<uint64_t>& numbers) const {
    if (numbers.empty())
        return {};
    std::string currentAlphabet = alphabet;
    uint64_t numbersHash = 0;
    for (size_t i = 0; i < numbers.size(); ++i)
        numbersHash += numbers[i] % (i + 100);

    // The first character is written out because decode needs it to rebuild the shuffle key.
    std::string result(1, currentAlphabet[numbersHash % currentAlphabet.size()]);
    const char lottery = result[0];
    for (size_t i = 0; i < numbers.size(); ++i) {
        std::string buffer = std::string(1, lottery) + salt + currentAlphabet;
        // The key is cut to the alphabet's length, so a long salt pushes the alphabet part out of
        // it. The shuffled alphabet carries over to the next number.
        currentAlphabet = shuffle(currentAlphabet, buffer.substr(0, currentAlphabet.size()));
        std::string last = hash(numbers[i], currentAlphabet);
        result += last;
        if (i + 1 < numbers.size()) {
            uint64_t divisor = code(last[0]) + i;
            // The separator's choice depends on the number, but decode only looks for where one
            // stands. A zero divisor, possible for a zero character at i = 0, is kept out of the
            // remainder.
            uint64_t extra = divisor ? numbers[i] % divisor : 0;
            result += separators[extra % separators.size()];
        }
    }

    if (result.size() < minLength && !guards.empty()) {
        // Once this guard is in front, result[2] below is the first character of the first number,
        // after guard and lottery.
        result.insert(result.begin(), guards[(numbersHash + code(result[0])) % guards.size()]);
        if (result.size() < minLength)
            result += guards[(numbersHash + code(result[2])) % guards.size()];
    }
    const size_t half = currentAlphabet.size() / 2;
    // Padding goes outside the guards, where decode drops it. For length 10, a 5-character result
    // and 44 digits make 49; the cut starts at 39 / 2 = 19 and keeps 3 characters before the
    // result and 2 after.
    while (result.size() < minLength) {
        currentAlphabet = shuffle(currentAlphabet, currentAlphabet);
        result = currentAlphabet.substr(half) + result + currentAlphabet.substr(0, half);
        if (result.size() > minLength) {
            size_t excess = result.size() - minLength;
            result = result.substr(excess / 2, minLength);
        }
    }
    return result;
}

std::vector<uint64_t> Hashids::decode(const std::string& hashText) const {
    std::vector<uint64_t> numbers;
    std::vector<std::string> parts = splitAtAny(hashText, guards);
    // One guard gives two pieces and two guards give three; the numbers are in the second either
    // way. Without guards the whole text is the body.
    std::string body = parts[(parts.size() == 2 || parts.size() == 3) ? 1 : 0];
    if (body.empty())
        return numbers;
    const char lottery = body[0];
    std::string currentAlphabet = alphabet;
    for (const std::string& piece : splitAtAny(body.substr(1), separators)) {
        std::string buffer = std::string(1, lottery) + salt + currentAlphabet;
        currentAlphabet = shuffle(currentAlphabet, buffer.substr(0, currentAlphabet.size()));
        numbers.push_back(unhash(piece, currentAlphabet));
    }
    return numbers;
}

std::string Hashids::encodeHex(const std::string& hex) const {
    std::string digits;
    for (char c : hex) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    }
    std::vector<uint64_t> numbers;
    // The leading "1" keeps leading zeros: "00a" is read as 0x100a, and decodeHex drops the 1
    // again.
    for (size_t start = 0; start < digits.size(); start += HEX_GROUP)
        numbers.push_back(std::stoull("1" + digits.substr(start, HEX_GROUP), nullptr, 16));
    return encodeNumbers(numbers);
}

std::string Hashids::decodeHex(const std::string& hashText) const {
    std::string hex;
    for (uint64_t number : decode(hashText)) {
        char buffer[24];
        std::snprintf(buffer, sizeof(buffer), "%llx", static_cast<unsigned long long>(number));
        hex += buffer + 1;
    }
    return hex;
}

} // namespace hashidsxx
