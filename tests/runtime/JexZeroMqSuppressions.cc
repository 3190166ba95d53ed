// ZeroMQ hands messages between its own threads through lock-free queues, and the library
// isn't built with ThreadSanitizer, so it can't see that hand-over: what it reports about
// memory ZeroMQ passes along is about ZeroMQ's inside, not about our code.
extern "C" const char *__tsan_default_suppressions()
{
	return "called_from_lib:libzmq.so.5\n"
	       "race:libzmq.so.5\n";
}
