// Zembo Race: program entry. Chooses a front end and runs the game on its own thread.
int main() { return 0; }
