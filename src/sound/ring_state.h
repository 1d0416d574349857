// The alarm's ringing state, shared with the melody thread.
//
// One atomic word holds the ring number and the ringing bit. A melody keeps the word
// of its own ring and clears it only by compare-and-swap, so an old melody ending
// late cannot end a newer ring.
#pragma once

#include <atomic>
#include <cstdint>

class RingState {
  public:
    using Token = std::uint64_t;

    // Starts a new ring ending when the monotonic clock reads end_monotonic (time
    // passing, not the wall clock, which may be set either way meanwhile); the end is
    // written first.
    Token begin(double end_monotonic) {
        _end_monotonic.store(end_monotonic);
        Token next = ((_word.load() >> 1) + 1) << 1 | 1;
        _word.store(next);
        return next;
    }
    void clear() { _word.fetch_and(~Token{1}); }
    bool ringing() const { return (_word.load() & 1) != 0; }
    Token current() const { return _word.load(); }
    // The ring of this token is still the one ringing.
    bool is_current(Token token) const { return _word.load() == token; }
    // Ends the ring of this token, unless another ring has begun since.
    bool finish(Token token) {
        Token expected = token;
        return _word.compare_exchange_strong(expected, token & ~Token{1});
    }
    // Monotonic seconds.
    double end_monotonic() const { return _end_monotonic.load(); }

  private:
    std::atomic<Token> _word{0};
    std::atomic<double> _end_monotonic{0.0};
};
