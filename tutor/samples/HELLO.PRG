* HELLO.PRG: the smallest program: it leaves a public variable behind.
PUBLIC cGreeting
cGreeting = "Hello from HELLO.PRG"
RETURN
