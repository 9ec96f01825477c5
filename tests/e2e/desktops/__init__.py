"""The desktops the end-to-end tests run the game on, a module for each
family, and what they all share. The scripts import them from ../desktop.py,
which makes the one a script's --wm names."""
