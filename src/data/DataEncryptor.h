// Encryption of stored values (XXTEA under a key string, written as Base64) and two reversible id
// encodings (Hashids of hexadecimal text, and a keyed scrambling of digit strings). Stateless.
#pragma once

#include <optional>
#include <string>

class DataEncryptor final {
public:
    static DataEncryptor* getInstance();

    // Base64 of XXTEA-encrypt(value bytes, key bytes); the plain length travels as the block's last word.
    [[nodiscard]] std::string encrypt(std::string value, std::string key) const;
    // The inverse; an empty text when the Base64 is invalid or the length word is out of range.
    [[nodiscard]] std::string decrypt(std::string text, std::string key) const;
    // The same, telling a failed decryption (nullopt) from an encrypted empty text.
    [[nodiscard]] std::optional<std::string> decryptChecked(const std::string& text, const std::string& key) const;

    // Hashids of the hexadecimal digits of hex (minimum length 8, alphabet 0-9A-Z) and its inverse.
    [[nodiscard]] std::string toHash(std::string hex, std::string salt) const;
    [[nodiscard]] std::string fromHash(std::string hash, std::string salt) const;

    // Keyed scrambling of a digit text whose first two digits are a number below 26: one letter then the
    // scrambled remaining digits. a (0-25) and b (0-9) are the keys; values outside fall back to 0.
    // Empty text for fewer than 3 digits, a first pair of 26 or more, or a character that is not a digit.
    [[nodiscard]] std::string toHashDigit(std::string digits, int a, int b) const;
    // The inverse: a letter followed by at least one digit; empty text otherwise.
    [[nodiscard]] std::string fromHashDigit(std::string text, int a, int b) const;
};
