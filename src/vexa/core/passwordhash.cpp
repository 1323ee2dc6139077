#include "vexa/core/passwordhash.h"

#include <cstring>
#include <stdexcept>

#include <sodium.h>

namespace vexa {

namespace {

void initialiseLibrary() {
    // Safe to call from several threads and more than once.
    if (sodium_init() < 0) throw std::runtime_error("the password hashing library could not start");
}

}  // namespace

std::string hashPassword(const std::string& password) {
    initialiseLibrary();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("the password could not be hashed");
    return out;
}

bool isPasswordHash(const std::string& stored) {
    initialiseLibrary();
    if (stored.size() >= crypto_pwhash_STRBYTES || stored.find('\0') != std::string::npos) return false;
    // The check answers -1 for a text that is no well-formed hash of the
    // algorithm, whatever cost parameters a well-formed one carries.
    return crypto_pwhash_argon2id_str_needs_rehash(stored.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                   crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

bool passwordMatches(const std::string& entered, const std::string& stored) {
    if (!isPasswordHash(stored)) {
        // Plain text of an older database; compared in constant time for
        // equal lengths like the hash.
        return entered.size() == stored.size() &&
               (entered.empty() || sodium_memcmp(entered.data(), stored.data(), entered.size()) == 0);
    }
    return crypto_pwhash_str_verify(stored.c_str(), entered.data(), entered.size()) == 0;
}

}  // namespace vexa
