// Fuzz target: the id encodings with arbitrary salts and texts (what kyrcard-tool passes on from its
// command line): decoding never crashes, and encodings of valid input decode back.
#include "fuzz/FuzzSupport.h"
#include "src/data/DataEncryptor.h"

#include <cctype>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    const std::string input = fuzz::text(data, size);
    const size_t cut = input.find('\n');
    const std::string salt = cut == std::string::npos ? std::string() : input.substr(0, cut);
    const std::string rest = cut == std::string::npos ? input : input.substr(cut + 1);
    DataEncryptor* encryptor = DataEncryptor::getInstance();
    (void)encryptor->fromHash(rest, salt);
    std::string hex;
    for (char c : rest.substr(0, 60)) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            hex += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    fuzz::check(encryptor->fromHash(encryptor->toHash(rest.substr(0, 60), salt), salt) == hex);

    const int a = size > 0 ? data[0] % 40 - 5 : 0;
    const int b = size > 1 ? data[1] % 14 - 2 : 0;
    (void)encryptor->fromHashDigit(rest, a, b);
    std::string scrambled = encryptor->toHashDigit(rest, a, b);
    if (!scrambled.empty())
        fuzz::check(encryptor->fromHashDigit(scrambled, a, b) == rest);
    return 0;
}
