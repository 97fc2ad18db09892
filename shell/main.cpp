// mindcore: the program's entry. The real start-up replaces this.
int main() { return 0; }
