// The daily challenge's proof reader on any bytes: it never crashes, says why a file is
// refused in a bounded line, and what it accepts is what the game's own writer writes back:
// read, written again and read again, the claim, seed, clock and script are the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "desktop/Challenge.h"

namespace {

bool same(const challenge::Proof& a, const challenge::Proof& b) {
    const challenge::Result &x = a.claim, &y = b.claim;
    return x.date == y.date && x.runs == y.runs && x.balls == y.balls && x.fours == y.fours &&
           x.sixes == y.sixes && x.how == y.how && a.seed == b.seed && a.clock == b.clock &&
           a.version == b.version && a.script == b.script;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    challenge::Proof proof;
    std::string message;
    const int status = challenge::readProof(text, "FILE", proof, message);
    FUZZ_CHECK(status == -1 || status == 1 || status == 2, "a status verify does not give");
    if (status != -1) {
        FUZZ_CHECK(!message.empty() && message.size() < 600, "a refusal says why, briefly");
        return 0;
    }
    const std::string again =
        challenge::proofText(proof.claim, proof.seed, proof.clock, proof.script);
    challenge::Proof back;
    FUZZ_CHECK(challenge::readProof(again, "FILE", back, message) == -1,
               "a proof the game wrote does not read back");
    FUZZ_CHECK(same(proof, back), "what was read and written again is not the same");
    return 0;
}
