// hashidsxx::Hashids: reversible short ids from unsigned 64-bit numbers (the published Hashids
// algorithm, version 1), with the variations this game's id encoding relies on: the alphabet check
// counts separators found in the alphabet, encodeHex skips characters that are not hexadecimal digits,
// and decode does not re-encode its result to check it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hashidsxx {

class Hashids final {
public:
    // Throws std::runtime_error("Alphabet must contain at least 16 unique characters") when the alphabet
    // has fewer than 16 distinct characters (separators included).
    explicit Hashids(const std::string& salt = "", unsigned minLength = 0,
                     const std::string& alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890");

    template <typename Iterator> [[nodiscard]] std::string encode(Iterator first, Iterator last) const {
        return encodeNumbers(std::vector<uint64_t>(first, last));
    }
    [[nodiscard]] std::string encode(const std::vector<uint64_t>& numbers) const { return encodeNumbers(numbers); }
    [[nodiscard]] std::vector<uint64_t> decode(const std::string& hash) const;
    // Hexadecimal digits in groups of 12, each read with a leading "1" as one number.
    [[nodiscard]] std::string encodeHex(const std::string& hex) const;
    [[nodiscard]] std::string decodeHex(const std::string& hash) const;

    [[nodiscard]] const std::string& getAlphabet() const { return alphabet; }
    [[nodiscard]] const std::string& getSeparators() const { return separators; }
    [[nodiscard]] const std::string& getGuards() const { return guards; }

private:
    [[nodiscard]] std::string encodeNumbers(const std::vector<uint64_t>& numbers) const;

    std::string salt;
    std::string alphabet;
    unsigned minLength;
    std::string separators;
    std::string guards;
};

} // namespace hashidsxx
