/* A C program for the compiled-image test of the disassembler: loops,
   calls, a switch, a string and an initialised table. */
unsigned char flags[64];
static const char greeting[] = "PRIMES";
static const unsigned int weights[4] = {3, 1, 4, 1};

static unsigned char sieve(void) {
  unsigned char i, j, count = 0;
  for (i = 0; i < sizeof flags; i++) flags[i] = 1;
  for (i = 2; i < sizeof flags; i++) {
    if (!flags[i]) continue;
    count++;
    for (j = i + i; j < sizeof flags; j += i) flags[j] = 0;
  }
  return count;
}

static unsigned int step(unsigned char kind, unsigned int value) {
  switch (kind) {
    case 0: return value + 1;
    case 1: return value << 1;
    case 2: return value ^ 0x5A;
    case 3: return value - 7;
    case 4: return value >> 2;
    default: return value;
  }
}

int main(void) {
  unsigned int total = sieve();
  unsigned char k;
  for (k = 0; greeting[k]; k++) total = step(k, total + (unsigned char)greeting[k]) + weights[k & 3];
  return (int)(total & 0xFF);
}
