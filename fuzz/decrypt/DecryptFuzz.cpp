// Fuzz target: decryption of stored values. Whatever the text, decrypt returns (never crashes), and a
// text that decrypts re-encrypts to a text that decrypts to the same value.
#include "fuzz/FuzzSupport.h"
#include "src/data/DataEncryptor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::setUpOnce();
    const std::string input = fuzz::text(data, size);
    // The first byte picks a key length, so that short, exact and long keys are all exercised.
    const std::string key = size > 0 ? input.substr(1, data[0] % 24) : std::string();
    const std::string cipher = size > 0 ? input.substr(1 + key.size() < size ? 1 + key.size() : size) : input;
    DataEncryptor* encryptor = DataEncryptor::getInstance();
    std::optional<std::string> plain = encryptor->decryptChecked(cipher, key);
    (void)encryptor->decrypt(cipher, DataManager::DEFAULT_VALUE_KEY);
    if (plain)
        fuzz::check(encryptor->decrypt(encryptor->encrypt(*plain, key), key) == *plain);
    return 0;
}
